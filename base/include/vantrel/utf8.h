// UTF-8 sequence checks shared by the JSON codec and the host library: which
// bytes begin a valid sequence, and how long it is.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantrel {

// Length of the valid UTF-8 sequence that begins at p (p < end), or 0 when the
// byte at p does not begin one (stray continuation byte, cut-off sequence,
// overlong form, encoded surrogate, value above U+10FFFF). ASCII gives 1.
inline size_t Utf8SequenceLength(const unsigned char* p,
                                 const unsigned char* end) {
  const unsigned char b0 = p[0];
  if (b0 < 0x80) return 1;
  const size_t left = static_cast<size_t>(end - p);
  auto cont = [](unsigned char b) { return (b & 0xC0) == 0x80; };
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    return left >= 2 && cont(p[1]) ? 2 : 0;
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (left < 3) return 0;
    const unsigned char lo = b0 == 0xE0 ? 0xA0 : 0x80;
    const unsigned char hi = b0 == 0xED ? 0x9F : 0xBF;
    return p[1] >= lo && p[1] <= hi && cont(p[2]) ? 3 : 0;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (left < 4) return 0;
    const unsigned char lo = b0 == 0xF0 ? 0x90 : 0x80;
    const unsigned char hi = b0 == 0xF4 ? 0x8F : 0xBF;
    return p[1] >= lo && p[1] <= hi && cont(p[2]) && cont(p[3]) ? 4 : 0;
  }
  return 0;
}

// The UTF-8 bytes of U+FFFD, which stands in for every invalid byte.
inline constexpr char kReplacement[] = "\xEF\xBF\xBD";

}  // namespace vantrel
