// Texts in their written form: quoted, with the escapes for the quotation
// mark, the backslash, control bytes, <, >, &, U+2028, U+2029 and invalid
// UTF-8.
#include "json/detail/byte_runs.h"
#include "json/detail/emit.h"
#include "vantrel/utf8.h"

namespace json::detail {
namespace {

// Bytes written as they are, without a closer look.
struct SafeTextBytes {
  // Indexed by byte value. Entries below 0x20 and from 0x80 up stay false, which makes AppendText
  // stop at them.
  bool safe[256];
  constexpr SafeTextBytes() : safe() {
    for (int c = 0x20; c < 0x80; ++c) {
      safe[c] = c != '"' && c != '\\' && c != '<' && c != '>' && c != '&';
    }
  }
};
constexpr SafeTextBytes kSafe{};

constexpr char kHex[] = "0123456789abcdef";

void AppendAsciiEscape(std::string& out, unsigned char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default: {
      const char escape[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
      out.append(escape, 6);
    }
  }
}

}  // namespace

// Copies the longest safe run in one append, then handles the single byte or sequence that stopped
// it, and repeats. An empty text gives just the two quotes.
void AppendText(std::string& out, std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  out.push_back('"');
  while (p < end) {
    const auto* run = p;
    p = SkipRun<'"', '\\', '<', '>', '&'>(p, end, kSafe.safe);
    out.append(reinterpret_cast<const char*>(run),
               static_cast<size_t>(p - run));
    if (p == end) break;
    const unsigned char c = *p;
    if (c < 0x80) {
      AppendAsciiEscape(out, c);
      ++p;
      continue;
    }
    const size_t length = vantrel::Utf8SequenceLength(p, end);
    // Writes the escape as six ASCII characters, not the encoded U+FFFD, and skips one byte so
    // that a valid sequence right behind it is kept.
    if (length == 0) {
      out += "\\ufffd";
      ++p;
    } else if (length == 3 && c == 0xE2 && p[1] == 0x80 &&
               (p[2] == 0xA8 || p[2] == 0xA9)) {
      // U+2028 and U+2029 are E2 80 A8 and E2 80 A9, so the third byte decides.
      out += p[2] == 0xA8 ? "\\u2028" : "\\u2029";
      p += 3;
    } else {
      out.append(reinterpret_cast<const char*>(p), length);
      p += length;
    }
  }
  out.push_back('"');
}

}  // namespace json::detail
