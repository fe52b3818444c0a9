/*
 * Reads settings from the process environment on each call, keeping no copy between calls.
 */
#include "settings.h"

#include <array>
#include <cstdlib>

namespace shim {

std::string SettingVariable(std::string_view key) {
  std::string name = "CORE_";
  name.reserve(name.size() + key.size());
  for (char c : key) {
    if (c == '.') {
      name.push_back('_');
    } else if (c >= 'a' && c <= 'z') {
      // Only ASCII letters are raised, independent of the locale; digits and '-' pass through
      // unchanged.
      name.push_back(static_cast<char>(c - 'a' + 'A'));
    } else {
      name.push_back(c);
    }
  }
  return name;
}

std::optional<std::string> Setting(std::string_view key) {
  const char* value = std::getenv(SettingVariable(key).c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  // Copied because a later change to the environment may invalidate the pointer.
  return std::string(value);
}

std::string SettingOr(std::string_view key, std::string_view fallback) {
  std::optional<std::string> value = Setting(key);
  return value ? *value : std::string(fallback);
}

bool IsSwitchOn(std::string_view value) {
  constexpr std::array<std::string_view, 6> kOn = {"1",    "t",    "T",
                                                   "TRUE", "true", "True"};
  // The match is exact: "yes", "on" and "tRUE" all leave the switch off.
  for (std::string_view on : kOn) {
    if (value == on) return true;
  }
  return false;
}

}  // namespace shim
