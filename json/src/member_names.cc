// Matching a member name to a field key without regard to case.
#include "json/detail/scanner.h"

namespace json::detail {
namespace {

bool IsAsciiLetter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

unsigned char Lower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
}

constexpr std::string_view kKelvinSign = "\xE2\x84\xAA";  // U+212A
constexpr std::string_view kLongS = "\xC5\xBF";           // U+017F

}  // namespace

// Walks the key byte by byte while j moves through the name on its own, because one key letter can
// match a name character of two or three bytes. Key "ask" matches "a", U+017F, U+212A: j goes 1,
// 3, 6 and ends at the name's size. Key bytes that are not ASCII letters must match exactly.
bool FoldEquals(std::string_view key, std::string_view name) {
  size_t j = 0;
  for (const char kc : key) {
    const auto k = static_cast<unsigned char>(kc);
    if (j >= name.size()) return false;
    const auto n = static_cast<unsigned char>(name[j]);
    if (n == k || (IsAsciiLetter(k) && Lower(k) == Lower(n))) {
      ++j;
      continue;
    }
    const std::string_view rest = name.substr(j);
    if ((k == 'k' || k == 'K') && rest.starts_with(kKelvinSign)) {
      j += kKelvinSign.size();
      continue;
    }
    if ((k == 's' || k == 'S') && rest.starts_with(kLongS)) {
      j += kLongS.size();
      continue;
    }
    return false;
  }
  // Bytes left over mean the name is longer than the key.
  return j == name.size();
}

}  // namespace json::detail
