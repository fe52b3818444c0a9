// Leveled log lines on standard error, rendered through the line pattern.
// Every logger has the common level (chaincode.logging.level); the host
// library's own logger "shim" may have its own (chaincode.logging.shim).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "log_level.h"
#include "log_pattern.h"

namespace shim {

inline constexpr std::string_view kShimLoggerName = "shim";

class Logger {
 public:
  explicit Logger(std::string module) : module_(std::move(module)) {}
  const std::string& module() const { return module_; }
  bool Enabled(LogLevel level) const;
  // function is the short function name shown by %{shortfunc}; file and
  // line (%{shortfile}) default to the caller's.
  void Log(LogLevel level, std::string_view function, std::string_view message,
           const char* file = __builtin_FILE(),
           int line = __builtin_LINE()) const;

 private:
  std::string module_;
};

// The host library's own logger (module "shim").
const Logger& ShimLogger();

// Reads chaincode.logging.level, chaincode.logging.shim and
// chaincode.logging.format and applies them. A level that names none, or a
// pattern that does not parse, is replaced by its default and reported in
// one WARNING line.
void ConfigureLogging();

// The pieces ConfigureLogging sets, also for tests.
void SetLogLevel(LogLevel level);
// The shim logger's own level; std::nullopt makes it follow the common one.
void SetShimLogLevel(std::optional<LogLevel> level);
void SetLogPattern(LogPattern pattern);
// Where lines go (standard error unless a test says otherwise).
void SetLogOutput(int fd);

}  // namespace shim
