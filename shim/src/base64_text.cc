/*
 * Decodes padded base64 text into bytes, skipping blanks, by gathering four six-bit digits into 24
 * bits and emitting three bytes; a misplaced character or an incomplete last group fails with its
 * byte position.
 */
#include "base64_text.h"

#include <cstdint>

namespace shim {

namespace {

constexpr int kNotBase64 = -1;

int DigitValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return kNotBase64;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

auto IllegalAt(std::size_t position) {
  return Fail("illegal base64 data at input byte " + std::to_string(position));
}

}  // namespace

Result<std::string> DecodeBase64(std::string_view text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  uint32_t group = 0;
  int digits = 0;   // digits in the current group of four
  int padding = 0;  // '=' seen so far
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (IsBlank(c)) continue;
    if (c == '=') {
      // Padding needs two digits before it in the group and may only fill it to four: "QQ=="
      // passes, "Q===" fails at byte 1.
      if (digits + padding < 2 || digits + padding >= 4) return IllegalAt(i);
      ++padding;
      continue;
    }
    int value = DigitValue(c);
    if (value == kNotBase64 || padding > 0) return IllegalAt(i);
    group = (group << 6) | static_cast<uint32_t>(value);
    if (++digits == 4) {
      out.push_back(static_cast<char>(group >> 16));
      out.push_back(static_cast<char>(group >> 8));
      out.push_back(static_cast<char>(group));
      group = 0;
      digits = 0;
    }
  }
  if (digits == 0) return out;
  if (digits + padding != 4) return IllegalAt(text.size());
  // Moves a short group to where a full one would stand. "QUI=" holds 18 bits; shifted by 6, they
  // yield "AB".
  group <<= 6 * padding;
  out.push_back(static_cast<char>(group >> 16));
  if (digits == 3) out.push_back(static_cast<char>(group >> 8));
  return out;
}

}  // namespace shim
