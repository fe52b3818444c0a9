// Time stamps written with a layout in the reference-time form: the layout
// shows how Mon Jan 2 15:04:05.000 MST 2006 would look, and every other
// moment is written the same way ("2006-01-02 15:04:05.000 MST").
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shim {

// A moment in local time, taken apart.
struct LocalTime {
  int year = 0;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int64_t nanosecond = 0;
  int weekday = 0;     // 0 is Sunday
  int utc_offset = 0;  // seconds east of UTC
  std::string zone;    // abbreviation such as "MST"; may be empty
};

// The moment in the process's local time zone (TZ).
LocalTime ToLocalTime(std::chrono::system_clock::time_point moment);

class TimeLayout {
 public:
  // Every layout compiles: what is not a reference element is kept as text.
  explicit TimeLayout(std::string_view layout);
  void AppendTo(std::string& out, const LocalTime& time) const;

  enum class Element {
    kText,
    kLongYear,      // 2006
    kYear,          // 06
    kLongMonth,     // January
    kMonth,         // Jan
    kNumMonth,      // 1
    kZeroMonth,     // 01
    kLongWeekDay,   // Monday
    kWeekDay,       // Mon
    kDay,           // 2
    kUnderDay,      // _2
    kZeroDay,       // 02
    kHour,          // 15
    kHour12,        // 3
    kZeroHour12,    // 03
    kMinute,        // 4
    kZeroMinute,    // 04
    kSecond,        // 5
    kZeroSecond,    // 05
    kPM,            // PM
    kpm,            // pm
    kZone,          // MST
    kNumZone,       // -0700
    kNumColonZone,  // -07:00
    kNumShortZone,  // -07
    kIsoZone,       // Z0700
    kIsoColonZone,  // Z07:00
    kIsoShortZone,  // Z07
    kFraction,      // .000 (fixed digits)
    kTrimFraction,  // .999 (trailing zeros dropped)
  };

 private:
  struct Piece {
    Element element = Element::kText;
    std::string text;  // kText: the text; fractions: the separator
    int digits = 0;    // fractions: how many digits
  };
  std::vector<Piece> pieces_;
};

}  // namespace shim
