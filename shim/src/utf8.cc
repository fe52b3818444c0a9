/*
 * Decodes and checks UTF-8 one sequence at a time. The vantrel length function judges each
 * sequence, with 0 taken as invalid; the code here assembles the code point or steps to the next
 * sequence.
 */
#include "utf8.h"

#include "vantrel/utf8.h"

namespace shim {

namespace {

const unsigned char* Bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

// The code point of a sequence already known to be valid.
char32_t CodePoint(const unsigned char* p, std::size_t length) {
  // Indexed by sequence length; the mask strips the length bits of the lead byte. For E2 82 AC,
  // length 3, the value goes 0x02, 0x82, 0x20AC.
  static constexpr unsigned char kLeadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
  char32_t value = p[0] & kLeadMask[length];
  for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (p[i] & 0x3F);
  return value;
}

}  // namespace

std::size_t DecodeUtf8(std::string_view text, char32_t* code_point) {
  if (text.empty()) return 0;
  const unsigned char* p = Bytes(text);
  const std::size_t length = vantrel::Utf8SequenceLength(p, p + text.size());
  if (length != 0) *code_point = CodePoint(p, length);
  return length;
}

bool IsValidUtf8(std::string_view text) {
  const unsigned char* p = Bytes(text);
  const unsigned char* end = p + text.size();
  while (p < end) {
    const std::size_t length = vantrel::Utf8SequenceLength(p, end);
    // Has to return here: a length of 0 would never move p forward.
    if (length == 0) return false;
    p += length;
  }
  return true;
}

}  // namespace shim
