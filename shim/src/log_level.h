// Log levels of the host library: their names and how a setting names one
// (CRITICAL, ERROR, WARNING, NOTICE, INFO, DEBUG; case does not matter).
#pragma once

#include <optional>
#include <string_view>

namespace shim {

enum class LogLevel { kCritical, kError, kWarning, kNotice, kInfo, kDebug };

inline constexpr LogLevel kDefaultLogLevel = LogLevel::kInfo;

// "CRITICAL", "ERROR", ...
std::string_view LogLevelName(LogLevel level);

// The level a setting names, or nothing when the text names none.
std::optional<LogLevel> ParseLogLevel(std::string_view text);

}  // namespace shim
