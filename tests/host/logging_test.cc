#include "logging.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "env_guard.h"
#include "log_capture.h"

namespace shim {
namespace {

constexpr const char* kPlainFormat =
    "%{level} [%{module}] %{shortfunc}: %{message}";

class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name :
         {"CORE_CHAINCODE_LOGGING_LEVEL", "CORE_CHAINCODE_LOGGING_SHIM",
          "CORE_CHAINCODE_LOGGING_FORMAT"}) {
      env_.Unset(name);
    }
  }
  void UsePattern(const char* pattern) {
    SetLogPattern(*LogPattern::Parse(pattern));
  }
  host_test::EnvGuard env_;
  host_test::LogCapture capture_;
};

TEST_F(LoggingTest, DefaultLevelIsInfo) {
  UsePattern(kPlainFormat);
  Logger logger("contract");
  logger.Log(LogLevel::kDebug, "f", "hidden");
  logger.Log(LogLevel::kInfo, "f", "shown");
  logger.Log(LogLevel::kCritical, "f", "also shown");
  EXPECT_EQ(capture_.Text(),
            "INFO [contract] f: shown\nCRITICAL [contract] f: also shown\n");
}

TEST_F(LoggingTest, SettingsSetTheCommonAndTheShimLevel) {
  env_.Set("CORE_CHAINCODE_LOGGING_LEVEL", "debug");
  env_.Set("CORE_CHAINCODE_LOGGING_SHIM", "Warning");
  env_.Set("CORE_CHAINCODE_LOGGING_FORMAT", kPlainFormat);
  ConfigureLogging();
  Logger other("contract");
  other.Log(LogLevel::kDebug, "f", "debug of another logger");
  ShimLogger().Log(LogLevel::kInfo, "f", "info of the shim");
  ShimLogger().Log(LogLevel::kWarning, "f", "warning of the shim");
  EXPECT_EQ(capture_.Text(),
            "DEBUG [contract] f: debug of another logger\n"
            "WARNING [shim] f: warning of the shim\n");
}

TEST_F(LoggingTest, ShimFollowsTheCommonLevelWhenItHasNone) {
  env_.Set("CORE_CHAINCODE_LOGGING_LEVEL", "ERROR");
  env_.Set("CORE_CHAINCODE_LOGGING_FORMAT", kPlainFormat);
  ConfigureLogging();
  ShimLogger().Log(LogLevel::kWarning, "f", "hidden");
  ShimLogger().Log(LogLevel::kError, "f", "shown");
  EXPECT_EQ(capture_.Text(), "ERROR [shim] f: shown\n");
}

TEST_F(LoggingTest, InvalidLevelsFallBackWithOneWarningEach) {
  struct Case {
    const char* level;
    const char* shim;
    const char* text;
  };
  const Case cases[] = {
      {"loud", nullptr,
       "WARNING [shim] ConfigureLogging: invalid log level \"loud\" in "
       "chaincode.logging.level; using INFO\n"},
      {"debug", "warn",
       "WARNING [shim] ConfigureLogging: invalid log level \"warn\" in "
       "chaincode.logging.shim; using DEBUG\n"},
      {" info", "\x01\xff",
       "WARNING [shim] ConfigureLogging: invalid log level \" info\" in "
       "chaincode.logging.level; using INFO\n"
       "WARNING [shim] ConfigureLogging: invalid log level \"\\x01\\xff\" in "
       "chaincode.logging.shim; using INFO\n"},
  };
  for (const Case& c : cases) {
    host_test::LogCapture capture;
    host_test::EnvGuard env;
    env.Set("CORE_CHAINCODE_LOGGING_LEVEL", c.level);
    if (c.shim != nullptr) env.Set("CORE_CHAINCODE_LOGGING_SHIM", c.shim);
    env.Set("CORE_CHAINCODE_LOGGING_FORMAT", kPlainFormat);
    ConfigureLogging();
    EXPECT_EQ(capture.Text(), c.text) << c.level;
  }
}

TEST_F(LoggingTest, BadPatternFallsBackToTheDefaultWithOneWarning) {
  env_.Set("CORE_CHAINCODE_LOGGING_FORMAT", "%{nope} x");
  ConfigureLogging();
  ShimLogger().Log(LogLevel::kInfo, "Start", "after");
  std::string text = capture_.Text();
  std::string first = text.substr(0, text.find('\n') + 1);
  std::string second = text.substr(first.size());
  EXPECT_TRUE(first.starts_with("\x1b[33m")) << first;
  EXPECT_NE(first.find(" [shim] ConfigureLogging -> WARN "), std::string::npos)
      << first;
  EXPECT_TRUE(first.ends_with(
      "\x1b[0m invalid log format \"%{nope} x\" in chaincode.logging.format "
      "(unknown verb \"nope\"); using the default format\n"))
      << first;
  EXPECT_TRUE(second.starts_with("\x1b[34m")) << second;
  EXPECT_TRUE(second.ends_with("\x1b[0m after\n")) << second;
}

TEST_F(LoggingTest, CustomPatternFromTheSetting) {
  env_.Set("CORE_CHAINCODE_LOGGING_FORMAT", "<%{level:.1s}> %{message}");
  ConfigureLogging();
  ShimLogger().Log(LogLevel::kNotice, "f", "custom");
  EXPECT_EQ(capture_.Text(), "<N> custom\n");
}

std::vector<uint64_t> Ids(const std::string& text) {
  std::vector<uint64_t> ids;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) ids.push_back(std::stoull(line));
  return ids;
}

TEST_F(LoggingTest, SequenceNumberCountsEmittedLinesOnly) {
  UsePattern("%{id}");
  Logger logger("contract");
  logger.Log(LogLevel::kInfo, "f", "one");
  logger.Log(LogLevel::kDebug, "f", "suppressed");
  logger.Log(LogLevel::kInfo, "f", "two");
  std::vector<uint64_t> ids = Ids(capture_.Text());
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(ids[1], ids[0] + 1);
}

TEST_F(LoggingTest, LinesFromManyThreadsStayWholeAndNumbered) {
  UsePattern("%{id} %{message}");
  constexpr int kThreads = 8;
  constexpr int kLines = 400;
  const std::string payload(200, 'x');
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&payload] {
      Logger logger("contract");
      for (int i = 0; i < kLines; ++i) {
        logger.Log(LogLevel::kInfo, "f", payload);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::istringstream lines(capture_.Text());
  std::string line;
  std::set<uint64_t> ids;
  while (std::getline(lines, line)) {
    std::size_t space = line.find(' ');
    ASSERT_NE(space, std::string::npos);
    EXPECT_EQ(line.substr(space + 1), payload);
    ids.insert(std::stoull(line.substr(0, space)));
  }
  ASSERT_EQ(ids.size(), static_cast<std::size_t>(kThreads * kLines));
  EXPECT_EQ(*ids.rbegin() - *ids.begin() + 1, ids.size());
}

}  // namespace
}  // namespace shim
