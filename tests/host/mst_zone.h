// Runs a test in the reference time's zone (MST, seven hours west of UTC)
// and gives the reference moment, Mon Jan 2 15:04:05.123 MST 2006.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "env_guard.h"

namespace host_test {

class MstZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.Set("TZ", "MST7");
    tzset();
  }
  void TearDown() override {
    env_.Unset("TZ");
    tzset();
  }
  static std::chrono::system_clock::time_point ReferenceMoment() {
    std::tm utc{};
    utc.tm_year = 2006 - 1900;
    utc.tm_mon = 0;
    utc.tm_mday = 2;
    utc.tm_hour = 22;
    utc.tm_min = 4;
    utc.tm_sec = 5;
    return std::chrono::system_clock::from_time_t(timegm(&utc)) +
           std::chrono::milliseconds(123);
  }
  EnvGuard env_;
};

}  // namespace host_test
