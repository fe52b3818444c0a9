/*
 * Turns log levels into their upper-case names and back, with one table serving both directions.
 */
#include "log_level.h"

#include <array>
#include <cstddef>

namespace shim {

namespace {

// Indexed by the numeric value of LogLevel, so the order must match the enum: kWarning is 2 and
// kLevelNames[2] is "WARNING".
constexpr std::array<std::string_view, 6> kLevelNames = {
    "CRITICAL", "ERROR", "WARNING", "NOTICE", "INFO", "DEBUG"};

// Only text is folded, and only its ASCII letters, so upper must already be upper case.
bool EqualsIgnoringCase(std::string_view text, std::string_view upper) {
  if (text.size() != upper.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != upper[i]) return false;
  }
  return true;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  return kLevelNames[static_cast<std::size_t>(level)];
}

std::optional<LogLevel> ParseLogLevel(std::string_view text) {
  for (std::size_t i = 0; i < kLevelNames.size(); ++i) {
    if (EqualsIgnoringCase(text, kLevelNames[i])) {
      return static_cast<LogLevel>(i);
    }
  }
  return std::nullopt;
}

}  // namespace shim
