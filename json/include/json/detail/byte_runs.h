// Fast skipping over runs of bytes that need no closer look, eight at a time:
// plain text bytes for the reader, safe text bytes for the writer.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace json::detail {

inline constexpr uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr uint64_t kHighs = 0x8080808080808080ULL;

// High bit set in the lowest byte equal to b (bytes above it may be marked
// falsely, never a byte below it).
constexpr uint64_t MarkByte(uint64_t x, unsigned char b) {
  const uint64_t y = x ^ (kOnes * b);
  return (y - kOnes) & ~y & kHighs;
}

// Marks bytes below 0x20 and bytes from 0x80 up, lowest one exact.
constexpr uint64_t MarkControlOrHigh(uint64_t x) {
  return ((x - kOnes * 0x20) & ~x & kHighs) | (x & kHighs);
}

// First byte in [p, end) that is below 0x20, from 0x80 up, or one of the
// given ASCII bytes; `plain` answers for single bytes at the tail.
template <unsigned char... Special>
[[gnu::always_inline]] inline const unsigned char* SkipRun(
    const unsigned char* p, const unsigned char* end,
    const bool (&plain)[256]) {
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      uint64_t x;
      std::memcpy(&x, p, 8);
      const uint64_t marks =
          MarkControlOrHigh(x) | (MarkByte(x, Special) | ...);
      if (marks != 0) return p + (std::countr_zero(marks) >> 3);
      p += 8;
    }
  }
  while (p < end && plain[*p]) ++p;
  return p;
}

}  // namespace json::detail
