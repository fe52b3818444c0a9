/*
 * Filters log lines by level, renders them through the current pattern and writes them to one file
 * descriptor. Settings and the line counter live in a single process-wide LogState shared by all
 * loggers. Levels are atomics, so a disabled line is rejected without taking the lock, while
 * numbering, rendering and writing happen under the mutex and keep lines whole and in order.
 * ConfigureLogging fills this state from the settings.
 */
#include "logging.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <optional>
#include <vector>

#include "quoted_text.h"
#include "settings.h"

namespace shim {

namespace {

// Lies outside the LogLevel values, which start at 0, and marks that the shim logger follows the
// common level.
constexpr int kNoLevel = -1;

// Shared by every logger and thread; never destroyed, so lines logged while
// the process exits still find it.
struct LogState {
  std::atomic<int> level{static_cast<int>(kDefaultLogLevel)};
  std::atomic<int> shim_level{kNoLevel};
  std::mutex mutex;  // guards what follows
  LogPattern pattern = LogPattern::Default();
  uint64_t last_id = 0;
  int fd = STDERR_FILENO;
};

// The static local is initialized once even when several threads get here first.
LogState& State() {
  static LogState* state = new LogState();
  return *state;
}

LogLevel LevelOf(std::string_view module) {
  LogState& state = State();
  if (module == kShimLoggerName) {
    // Loaded once into a local, so the value tested is the value returned even if another thread
    // changes the level meanwhile. Relaxed order is enough because no other data is published
    // through the levels.
    int own = state.shim_level.load(std::memory_order_relaxed);
    if (own != kNoLevel) return static_cast<LogLevel>(own);
  }
  return static_cast<LogLevel>(state.level.load(std::memory_order_relaxed));
}

// One write(2) for the line; only a short write or an interruption makes
// more. A line that cannot be written is dropped.
void WriteWhole(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

// Returns nothing both for an absent setting and for an unknown name, but only the latter adds a
// warning. The caller applies the fallback; fallback_name merely names it in the text.
std::optional<LogLevel> LevelSetting(std::string_view key,
                                     std::string_view fallback_name,
                                     std::vector<std::string>& warnings) {
  std::optional<std::string> text = Setting(key);
  if (!text) return std::nullopt;
  std::optional<LogLevel> level = ParseLogLevel(*text);
  if (!level) {
    warnings.push_back("invalid log level " + Quoted(*text) + " in " +
                       std::string(key) + "; using " +
                       std::string(fallback_name));
  }
  return level;
}

LogPattern PatternSetting(std::vector<std::string>& warnings) {
  constexpr std::string_view kKey = "chaincode.logging.format";
  std::optional<std::string> text = Setting(kKey);
  if (!text) return LogPattern::Default();
  Result<LogPattern> pattern = LogPattern::Parse(*text);
  if (pattern) return *std::move(pattern);
  warnings.push_back("invalid log format " + Quoted(*text) + " in " +
                     std::string(kKey) + " (" + pattern.error() +
                     "); using the default format");
  return LogPattern::Default();
}

}  // namespace

// Lower numbers are more severe: at kWarning (2) an error (1) passes and a notice (3) does not.
bool Logger::Enabled(LogLevel level) const { return level <= LevelOf(module_); }

void Logger::Log(LogLevel level, std::string_view function,
                 std::string_view message, const char* file, int line) const {
  if (!Enabled(level)) return;
  // The record holds views of the caller's strings, which is enough because it is rendered before
  // this call returns.
  LogRecord record;
  record.level = level;
  record.module = module_;
  record.function = function;
  record.message = message;
  record.file = file == nullptr ? "" : file;
  record.line = line;
  record.time = std::chrono::system_clock::now();
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Numbered under the lock, so ids rise in the order lines are written, starting at 1. Disabled
  // lines use up no id.
  record.id = ++state.last_id;
  std::string text = state.pattern.Render(record);
  // Added before writing so that text and line end go out in the same write.
  text.push_back('\n');
  WriteWhole(state.fd, text);
}

const Logger& ShimLogger() {
  static const Logger* logger = new Logger(std::string(kShimLoggerName));
  return *logger;
}

void SetLogLevel(LogLevel level) {
  State().level.store(static_cast<int>(level), std::memory_order_relaxed);
}

void SetShimLogLevel(std::optional<LogLevel> level) {
  State().shim_level.store(level ? static_cast<int>(*level) : kNoLevel,
                           std::memory_order_relaxed);
}

void SetLogPattern(LogPattern pattern) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.pattern = std::move(pattern);
}

// The descriptor is used but not closed here, so the caller must keep it open while lines are
// logged.
void SetLogOutput(int fd) {
  LogState& state = State();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.fd = fd;
}

void ConfigureLogging() {
  std::vector<std::string> warnings;
  SetLogPattern(PatternSetting(warnings));
  std::optional<LogLevel> level = LevelSetting(
      "chaincode.logging.level", LogLevelName(kDefaultLogLevel), warnings);
  // An invalid shim level falls back to this level, not to the default: with the common level
  // DEBUG the warning ends in "using DEBUG".
  LogLevel common = level.value_or(kDefaultLogLevel);
  SetLogLevel(common);
  SetShimLogLevel(
      LevelSetting("chaincode.logging.shim", LogLevelName(common), warnings));
  // Logged only after the pattern and levels are applied, so the warnings themselves follow the
  // new settings.
  for (const std::string& warning : warnings) {
    ShimLogger().Log(LogLevel::kWarning, "ConfigureLogging", warning);
  }
}

}  // namespace shim
