#include "time_layout.h"

#include <gtest/gtest.h>

#include <ctime>

#include "env_guard.h"

namespace shim {
namespace {

// Mon Jan 2 15:04:05.123456789 MST 2006, the reference time itself.
LocalTime ReferenceTime() {
  return {2006, 1, 2, 15, 4, 5, 123456789, 1, -7 * 3600, "MST"};
}

// Thu Nov 30 09:07:03.05 UTC 2023.
LocalTime MorningInUtc() {
  return {2023, 11, 30, 9, 7, 3, 50000000, 4, 0, "UTC"};
}

std::string Render(std::string_view layout, const LocalTime& time) {
  std::string out;
  TimeLayout(layout).AppendTo(out, time);
  return out;
}

struct Case {
  const char* layout;
  const char* reference;  // the reference time rendered
  const char* morning;    // MorningInUtc rendered
};

TEST(TimeLayout, RendersEveryReferenceElement) {
  const Case cases[] = {
      {"2006-01-02 15:04:05.000 MST", "2006-01-02 15:04:05.123 MST",
       "2023-11-30 09:07:03.050 UTC"},
      {"2006-01-02T15:04:05Z07:00", "2006-01-02T15:04:05-07:00",
       "2023-11-30T09:07:03Z"},
      {"06 1 01 Jan January", "06 1 01 Jan January", "23 11 11 Nov November"},
      {"2 02 _2 Mon Monday", "2 02  2 Mon Monday", "30 30 30 Thu Thursday"},
      {"15 3 03 4 04 5 05", "15 3 03 4 04 5 05", "09 9 09 7 07 3 03"},
      {"PM pm", "PM pm", "AM am"},
      {".000|.000000|.000000000", ".123|.123456|.123456789",
       ".050|.050000|.050000000"},
      {".9|.999|.999999999", ".1|.123|.123456789", "|.05|.05"},
      {",000", ",123", ",050"},
      {"-0700 -07:00 -07", "-0700 -07:00 -07", "+0000 +00:00 +00"},
      {"Z0700 Z07:00 Z07", "-0700 -07:00 -07", "Z Z Z"},
      {"_2006", "_2006", "_2023"},
      {"at [x] y", "at [x] y", "at [x] y"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Render(c.layout, ReferenceTime()), c.reference) << c.layout;
    EXPECT_EQ(Render(c.layout, MorningInUtc()), c.morning) << c.layout;
  }
}

TEST(TimeLayout, TwelveHourClockAroundMidnightAndNoon) {
  LocalTime time = MorningInUtc();
  time.hour = 0;
  EXPECT_EQ(Render("3 03 PM", time), "12 12 AM");
  time.hour = 12;
  EXPECT_EQ(Render("3 03 PM", time), "12 12 PM");
  time.hour = 23;
  EXPECT_EQ(Render("3 03 pm", time), "11 11 pm");
}

TEST(TimeLayout, TrimmedFractionOfWholeSecondDropsTheSeparator) {
  LocalTime time = MorningInUtc();
  time.nanosecond = 0;
  EXPECT_EQ(Render("05.999 MST", time), "03 UTC");
  EXPECT_EQ(Render("05.000 MST", time), "03.000 UTC");
}

TEST(TimeLayout, ZoneWithoutNameShowsItsOffset) {
  LocalTime time = MorningInUtc();
  time.zone = "";
  time.utc_offset = 5 * 3600 + 30 * 60;
  EXPECT_EQ(Render("MST|-07:00|Z07:00", time), "+0530|+05:30|+05:30");
}

void ExpectReferenceMomentInMst() {
  std::tm utc{};
  utc.tm_year = 2006 - 1900;
  utc.tm_mon = 0;
  utc.tm_mday = 2;
  utc.tm_hour = 22;
  utc.tm_min = 4;
  utc.tm_sec = 5;
  auto moment = std::chrono::system_clock::from_time_t(timegm(&utc)) +
                std::chrono::milliseconds(123);
  LocalTime time = ToLocalTime(moment);
  EXPECT_EQ(Render("Mon Jan _2 15:04:05.000 MST 2006 -0700", time),
            "Mon Jan  2 15:04:05.123 MST 2006 -0700");
}

TEST(ToLocalTime, UsesTheProcessTimeZone) {
  host_test::EnvGuard env;
  env.Set("TZ", "MST7");
  tzset();
  ExpectReferenceMomentInMst();
  env.Unset("TZ");
  tzset();
}

}  // namespace
}  // namespace shim
