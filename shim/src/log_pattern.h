// The log line pattern that peers pass in chaincode.logging.format: text with
// %{verb} or %{verb:option} elements (color, time, module, shortfunc,
// longfunc, level, id, message, shortfile, longfile, program, pid).
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "log_level.h"
#include "shim/result.h"
#include "time_layout.h"

namespace shim {

inline constexpr std::string_view kDefaultLogPattern =
    "%{color}%{time:2006-01-02 15:04:05.000 MST} [%{module}] %{shortfunc} -> "
    "%{level:.4s} %{id:03x}%{color:reset} %{message}";

// One log line's facts, as the pattern shows them.
struct LogRecord {
  LogLevel level = LogLevel::kInfo;
  std::string_view module;
  std::string_view function;  // short function name
  std::string_view message;
  std::string_view file;  // source file; may be empty
  int line = 0;
  uint64_t id = 0;  // the line's sequence number
  std::chrono::system_clock::time_point time;
};

class LogPattern {
 public:
  // A failure names what does not parse, e.g. unknown verb "foo".
  static Result<LogPattern> Parse(std::string_view pattern);
  // The default pattern, parsed.
  static LogPattern Default();

  // The line without its line end.
  std::string Render(const LogRecord& record) const;

  // How an option such as "-8s", ".4s" or "03x" formats a value.
  struct ValueFormat {
    bool left = false;   // -
    bool zero = false;   // 0
    bool plus = false;   // +
    bool space = false;  // ' '
    bool alt = false;    // #
    int width = 0;
    int precision = -1;  // none
    char conversion = 's';
  };

  enum class Verb {
    kText,
    kColor,
    kColorBold,
    kColorReset,
    kTime,
    kModule,
    kShortFunc,
    kLongFunc,
    kLevel,
    kId,
    kMessage,
    kShortFile,
    kLongFile,
    kProgram,
    kPid,
  };

  struct Element {
    Verb verb = Verb::kText;
    std::string text;  // kText only
    ValueFormat format;
    std::optional<TimeLayout> layout;  // kTime only
  };

 private:
  explicit LogPattern(std::vector<Element> elements)
      : elements_(std::move(elements)) {}
  std::vector<Element> elements_;
};

}  // namespace shim
