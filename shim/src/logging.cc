#include "logging.h"

#include <cstdio>
#include <string>

namespace shim {

namespace {

constexpr std::string_view kLevelNames[] = {"CRITICAL", "ERROR", "WARNING",
                                            "NOTICE",   "INFO",  "DEBUG"};

}  // namespace

bool Logger::Enabled(LogLevel level) const {
  return level <= LogLevel::kInfo;
}

void Logger::Log(LogLevel level, std::string_view function,
                 std::string_view message) const {
  if (!Enabled(level)) return;
  std::string line = "[" + module_ + "] " + std::string(function) + " -> " +
                     std::string(kLevelNames[static_cast<int>(level)]) + " " +
                     std::string(message) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
}

const Logger& ShimLogger() {
  static const Logger logger("shim");
  return logger;
}

}  // namespace shim
