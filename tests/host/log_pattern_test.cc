#include "log_pattern.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "mst_zone.h"

namespace shim {
namespace {

class LogPatternTest : public host_test::MstZoneTest {
 protected:
  LogRecord Record(LogLevel level = LogLevel::kInfo) const {
    LogRecord record;
    record.level = level;
    record.module = "shim";
    record.function = "Start";
    record.message = "hello";
    record.file = "/src/shim/handler.cc";
    record.line = 42;
    record.id = 10;
    record.time = ReferenceMoment();
    return record;
  }
  static std::string Render(std::string_view pattern, const LogRecord& record) {
    Result<LogPattern> parsed = LogPattern::Parse(pattern);
    EXPECT_TRUE(parsed.has_value()) << parsed.error();
    return parsed ? parsed->Render(record) : std::string();
  }
};

TEST_F(LogPatternTest, DefaultPatternIsThePeersDefault) {
  EXPECT_EQ(kDefaultLogPattern,
            "%{color}%{time:2006-01-02 15:04:05.000 MST} [%{module}] "
            "%{shortfunc} -> %{level:.4s} %{id:03x}%{color:reset} %{message}");
}

TEST_F(LogPatternTest, DefaultLineShapeForEveryLevel) {
  struct Case {
    LogLevel level;
    const char* line;
  };
  const Case cases[] = {
      {LogLevel::kCritical,
       "\x1b[35m2006-01-02 15:04:05.123 MST [shim] Start -> CRIT "
       "00a\x1b[0m hello"},
      {LogLevel::kError,
       "\x1b[31m2006-01-02 15:04:05.123 MST [shim] Start -> ERRO "
       "00a\x1b[0m hello"},
      {LogLevel::kWarning,
       "\x1b[33m2006-01-02 15:04:05.123 MST [shim] Start -> WARN "
       "00a\x1b[0m hello"},
      {LogLevel::kNotice,
       "\x1b[32m2006-01-02 15:04:05.123 MST [shim] Start -> NOTI "
       "00a\x1b[0m hello"},
      {LogLevel::kInfo,
       "\x1b[34m2006-01-02 15:04:05.123 MST [shim] Start -> INFO "
       "00a\x1b[0m hello"},
      {LogLevel::kDebug,
       "\x1b[36m2006-01-02 15:04:05.123 MST [shim] Start -> DEBU "
       "00a\x1b[0m hello"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogPattern::Default().Render(Record(c.level)), c.line);
  }
}

TEST_F(LogPatternTest, SequenceNumberGrowsPastThreeDigits) {
  LogRecord record = Record();
  record.id = 0x1234;
  EXPECT_EQ(Render("%{id:03x}", record), "1234");
}

TEST_F(LogPatternTest, VerbsAndTheirOptions) {
  struct Case {
    const char* pattern;
    const char* rendered;
  };
  const Case cases[] = {
      {"%{message}", "hello"},
      {"plain text", "plain text"},
      {"100% %d %s %{message}", "100% %d %s hello"},
      {"%{module}.%{shortfunc}", "shim.Start"},
      {"%{longfunc}", "shim.Start"},
      {"%{level}", "INFO"},
      {"[%{level:-8s}]", "[INFO    ]"},
      {"[%{level:8s}]", "[    INFO]"},
      {"[%{level:.1s}]", "[I]"},
      {"[%{level:v}]", "[INFO]"},
      {"[%{message:-7.3s}]", "[hel    ]"},
      {"%{id}", "10"},
      {"%{id:d}|%{id:5d}|%{id:-5d}|%{id:05d}", "10|   10|10   |00010"},
      {"%{id:x}|%{id:X}|%{id:#x}|%{id:o}|%{id:b}", "a|A|0xa|12|1010"},
      {"%{id:+d}|%{id:.4d}|%{id:6.3x}", "+10|0010|   00a"},
      {"%{shortfile}", "handler.cc:42"},
      {"%{longfile}", "/src/shim/handler.cc:42"},
      {"%{color:bold}x%{color:reset}", "\x1b[1;34mx\x1b[0m"},
      {"%{time:15:04:05}", "15:04:05"},
      {"%{time}", "2006-01-02T15:04:05-07:00"},
      {"%{time:Mon Jan _2 3:04PM .000000}", "Mon Jan  2 3:04PM .123000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Render(c.pattern, Record()), c.rendered) << c.pattern;
  }
}

TEST_F(LogPatternTest, ProgramAndPid) {
  EXPECT_EQ(Render("%{program}", Record()),
            std::string(program_invocation_short_name));
  EXPECT_EQ(Render("%{pid}", Record()), std::to_string(getpid()));
}

TEST_F(LogPatternTest, WidthAndPrecisionCountCharactersNotBytes) {
  LogRecord record = Record();
  record.message = "h\xc3\xa9llo";  // héllo
  EXPECT_EQ(Render("[%{message:.2s}]", record), "[h\xc3\xa9]");
  EXPECT_EQ(Render("[%{message:6s}]", record), "[ h\xc3\xa9llo]");
}

TEST_F(LogPatternTest, UnknownFunctionAndFileShowQuestionMarks) {
  LogRecord record = Record();
  record.function = "";
  record.file = "";
  EXPECT_EQ(Render("%{shortfunc} %{shortfile}", record), "??? ???");
}

TEST_F(LogPatternTest, PatternsThatDoNotParse) {
  struct Case {
    const char* pattern;
    const char* failure;
  };
  const Case cases[] = {
      {"%{nope}", "unknown verb \"nope\""},
      {"%{}", "unknown verb \"\""},
      {"%{Message}", "unknown verb \"Message\""},
      {"%{color:blue}", "unknown color option \"blue\""},
      {"%{level:.4}", "option \".4\" is not a format"},
      {"%{level:}", "option \"\" is not a format"},
      {"%{level:d}", "option \"d\" is not a format"},
      {"%{id:s}", "option \"s\" is not a format"},
      {"%{message:.4s x}", "option \".4s x\" is not a format"},
      {"%{level:999s}", "width or precision larger than 256 in \"999s\""},
      {"%{level:.99999999999999999999s}",
       "width or precision larger than 256 in \".99999999999999999999s\""},
      {"%{level", "unterminated %{ at byte 0"},
      {"abc %{", "unterminated %{ at byte 4"},
      {"%{\x1b}", "unknown verb \"\\x1b\""},
  };
  for (const Case& c : cases) {
    Result<LogPattern> parsed = LogPattern::Parse(c.pattern);
    ASSERT_FALSE(parsed.has_value()) << c.pattern;
    EXPECT_EQ(parsed.error(), c.failure) << c.pattern;
  }
}

}  // namespace
}  // namespace shim
