/*
 * Builds the quoted form in a single pass over the bytes.
 */
#include "quoted_text.h"

namespace shim {

std::string Quoted(std::string_view text) {
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string out = "\"";
  for (char c : text) {
    // A plain char may be signed; unsigned, 0xc3 shifts to 12 and picks 'c', never a negative
    // index.
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte >= 0x20 && byte < 0x7f) {
      out.push_back(c);
    } else {
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0x0f]);
    }
  }
  out.push_back('"');
  return out;
}

}  // namespace shim
