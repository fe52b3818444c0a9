// Fuzz target of composite-key forming: the input is split at 0xFF bytes into
// the object type and the attributes (an 0xFF byte never belongs to valid
// UTF-8, so the split leaves every valid part whole; a leading 0xFE byte
// keeps the 0xFF bytes in the type instead). The key or the failure text is
// checked against an independent reading of the rules.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shim/composite_key.h"

namespace fuzzing {
namespace {

[[noreturn]] void Broken(const char* what, std::string_view detail) {
  std::fprintf(stderr, "%s: ", what);
  for (const char c : detail) {
    std::fprintf(stderr, "\\x%02x", static_cast<unsigned char>(c));
  }
  std::fprintf(stderr, "\n");
  std::abort();
}

// One code point read by the rules of Go's unicode/utf8: the shortest form
// only, no surrogates, nothing above U+10FFFF. Length 0 when invalid.
struct CodePoint {
  char32_t value = 0;
  std::size_t length = 0;
};

CodePoint ReadCodePoint(std::string_view text) {
  const auto byte = [&](std::size_t i) {
    return static_cast<unsigned char>(text[i]);
  };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t value = 0;
  char32_t least = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return {};
  }
  if (text.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    value = (value << 6) | (byte(i) & 0x3F);
  }
  if (value < least || value > 0x10FFFF) return {};
  if (value >= 0xD800 && value <= 0xDFFF) return {};
  return {value, length};
}

std::string Hex(std::string_view bytes) {
  std::string out;
  char digits[3];
  for (const char c : bytes) {
    std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned char>(c));
    out += digits;
  }
  return out;
}

std::string Named(char32_t value) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(value));
  return name;
}

// The failure text the rules give for this part, if it is refused.
std::optional<std::string> Refusal(std::string_view part) {
  std::vector<std::pair<std::size_t, char32_t>> points;
  for (std::size_t at = 0; at < part.size();) {
    const CodePoint point = ReadCodePoint(part.substr(at));
    if (point.length == 0) {
      return "not a valid utf8 string: [" + Hex(part) + "]";
    }
    points.emplace_back(at, point.value);
    at += point.length;
  }
  for (const auto& [at, value] : points) {
    if (value == 0 || value == 0x10FFFF) {
      return "input contain unicode " + Named(value) +
             " starting at position [" + std::to_string(at) +
             "]. U+0000 and U+10FFFF are not allowed in the input attribute "
             "of a composite key";
    }
  }
  return std::nullopt;
}

std::vector<std::string> Parts(std::string_view input) {
  std::vector<std::string> parts;
  if (!input.empty() && static_cast<unsigned char>(input[0]) == 0xFE) {
    parts.emplace_back(input.substr(1));
    return parts;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t end = input.find('\xFF', start);
    parts.emplace_back(input.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

void Check(const std::vector<std::string>& parts) {
  const std::string& type = parts.front();
  const std::vector<std::string> attributes(parts.begin() + 1, parts.end());
  auto key = shim::CreateCompositeKey(type, attributes);

  std::optional<std::string> refusal;
  for (const std::string& part : parts) {
    if ((refusal = Refusal(part))) break;
  }
  if (refusal) {
    if (key) Broken("a refused part formed a key", *key);
    if (key.error() != *refusal) Broken("wrong failure text", key.error());
    return;
  }
  if (!key) Broken("a valid key was refused", key.error());
  std::string expected(1, '\0');
  expected += type;
  expected += '\0';
  for (const std::string& attribute : attributes) {
    expected += attribute;
    expected += '\0';
  }
  if (*key != expected) Broken("key bytes differ", *key);
  if (shim::RangeEndKey(*key) != expected + "\xF4\x8F\xBF\xBF") {
    Broken("range end key differs", *key);
  }
}

}  // namespace
}  // namespace fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  fuzzing::Check(fuzzing::Parts(input));
  return 0;
}
