// Leveled log lines on standard error, rendered through the line pattern.
#pragma once

#include <string>
#include <string_view>

namespace shim {

enum class LogLevel { kCritical, kError, kWarning, kNotice, kInfo, kDebug };

class Logger {
 public:
  explicit Logger(std::string module) : module_(std::move(module)) {}
  const std::string& module() const { return module_; }
  bool Enabled(LogLevel level) const;
  // function is the short function name shown by %{shortfunc}.
  void Log(LogLevel level, std::string_view function,
           std::string_view message) const;

 private:
  std::string module_;
};

// The host library's own logger (module "shim").
const Logger& ShimLogger();

}  // namespace shim
