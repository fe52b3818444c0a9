/*
 * Builds a key as a NUL, the object type and a NUL, then each attribute followed by a NUL. Parts
 * that contain a NUL or the highest code point are refused, so the NULs separate parts
 * unambiguously and the end key of a range sorts after the keys that extend its start.
 */
#include "shim/composite_key.h"

#include <cstdio>

#include "utf8.h"

namespace shim {

namespace {

constexpr char32_t kMinUnicode = 0x0000;
constexpr char32_t kMaxUnicode = 0x10FFFF;
constexpr std::string_view kMaxUnicodeUtf8 = "\xF4\x8F\xBF\xBF";

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    // A negative char would otherwise give a negative index into the digits.
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

// "U+" and the code point in upper-case hex, at least four digits.
std::string CodePointName(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

// Validity is checked first so that the loop can step over whole characters. The reported position
// counts bytes: a NUL after one two-byte character is at position [2].
Result<void> ValidatePart(std::string_view part) {
  if (!IsValidUtf8(part)) {
    return Fail("not a valid utf8 string: [" + Hex(part) + "]");
  }
  std::size_t offset = 0;
  while (offset < part.size()) {
    char32_t cp = 0;
    const std::size_t n = DecodeUtf8(part.substr(offset), &cp);
    if (cp == kMinUnicode || cp == kMaxUnicode) {
      return Fail("input contain unicode " + CodePointName(cp) +
                  " starting at position [" + std::to_string(offset) + "]. " +
                  CodePointName(kMinUnicode) + " and " +
                  CodePointName(kMaxUnicode) +
                  " are not allowed in the input attribute of a composite key");
    }
    offset += n;
  }
  return {};
}

}  // namespace

Result<std::string> CreateCompositeKey(
    std::string_view object_type, const std::vector<std::string>& attributes) {
  if (auto valid = ValidatePart(object_type); !valid) {
    return Fail(valid.error());
  }
  // Two NULs frame the type and one follows each attribute: "ab" with "c" and "de" needs 4 + 2 + 3
  // = 9 bytes.
  std::size_t size = object_type.size() + 2;
  for (const auto& attribute : attributes) size += attribute.size() + 1;
  std::string key;
  key.reserve(size);
  key += '\0';
  key += object_type;
  key += '\0';
  for (const auto& attribute : attributes) {
    if (auto valid = ValidatePart(attribute); !valid) {
      return Fail(valid.error());
    }
    key += attribute;
    key += '\0';
  }
  return key;
}

// No valid UTF-8 character has bytes that sort above this suffix.
std::string RangeEndKey(std::string_view start_key) {
  std::string end(start_key);
  end += kMaxUnicodeUtf8;
  return end;
}

}  // namespace shim
