/*
 * Formats a local time by a layout written as a sample date, such as "2006-01-02 15:04:05". The
 * constructor scans the layout once, asking MatchElement at each position, and stores a list of
 * pieces: time elements, or plain text where nothing matched. AppendTo walks that list and appends
 * each piece to the caller's string, so one layout can format many times without being parsed
 * again. ToLocalTime supplies the calendar fields in the process's time zone.
 */
#include "time_layout.h"

#include <array>
#include <ctime>

namespace shim {

namespace {

using Element = TimeLayout::Element;

// A length of 0 means nothing matched. digits is set only for fractions of a second.
struct Match {
  Element element = Element::kText;
  std::size_t length = 0;
  int digits = 0;
};

// Indexed by month minus one; the short names are the first three letters of these.
constexpr std::array<std::string_view, 12> kLongMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};
// Starts at Sunday because tm_wday counts from there.
constexpr std::array<std::string_view, 7> kLongWeekDays = {
    "Sunday",   "Monday", "Tuesday", "Wednesday",
    "Thursday", "Friday", "Saturday"};

struct Literal {
  std::string_view text;
  Element element;
};

// Longer forms stand before their prefixes.
constexpr Literal kLiterals[] = {
    {"January", Element::kLongMonth},
    {"Jan", Element::kMonth},
    {"Monday", Element::kLongWeekDay},
    {"Mon", Element::kWeekDay},
    {"MST", Element::kZone},
    {"2006", Element::kLongYear},
    {"01", Element::kZeroMonth},
    {"02", Element::kZeroDay},
    {"03", Element::kZeroHour12},
    {"04", Element::kZeroMinute},
    {"05", Element::kZeroSecond},
    {"06", Element::kYear},
    {"15", Element::kHour},
    {"1", Element::kNumMonth},
    {"2", Element::kDay},
    {"_2", Element::kUnderDay},
    {"3", Element::kHour12},
    {"4", Element::kMinute},
    {"5", Element::kSecond},
    {"PM", Element::kPM},
    {"pm", Element::kpm},
    {"-07:00", Element::kNumColonZone},
    {"-0700", Element::kNumZone},
    {"-07", Element::kNumShortZone},
    {"Z07:00", Element::kIsoColonZone},
    {"Z0700", Element::kIsoZone},
    {"Z07", Element::kIsoShortZone},
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// ".000" or ".999" (also with ","), not followed by a further digit.
Match MatchFraction(std::string_view rest) {
  if (rest.size() < 2 || (rest[0] != '.' && rest[0] != ',')) return {};
  char run = rest[1];
  if (run != '0' && run != '9') return {};
  std::size_t end = 1;
  while (end < rest.size() && rest[end] == run) ++end;
  // In ".05" the run of zeros is followed by a digit, so this is no fraction: the '.' becomes text
  // and "05" then matches the seconds.
  if (end < rest.size() && IsDigit(rest[end])) return {};
  Element element = run == '0' ? Element::kFraction : Element::kTrimFraction;
  // The separator is not counted as a digit: ".000" has length 4 and 3 digits.
  return {element, end, static_cast<int>(end - 1)};
}

Match MatchElement(std::string_view rest) {
  Match fraction = MatchFraction(rest);
  if (fraction.length > 0) return fraction;
  // Without this, "_2" would match as the padded day and split the year. Returning no match makes
  // "_" plain text, and the next position finds "2006".
  if (rest.starts_with("_2006")) return {};  // "_" then the year
  // The first match wins, so the table's order decides: "15" is tried before "1", and "2006"
  // before "2".
  for (const Literal& literal : kLiterals) {
    if (rest.starts_with(literal.text)) {
      return {literal.element, literal.text.size(), 0};
    }
  }
  return {};
}

// The sign is not counted in the width, so -5 at width 2 gives "-05". Longer numbers are never
// cut.
void AppendPadded(std::string& out, int64_t value, int width, char pad) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (value < 0) out.push_back('-');
  for (int i = static_cast<int>(digits.size()); i < width; ++i) {
    out.push_back(pad);
  }
  out += digits;
}

int Hour12(int hour) {
  // Midnight (0) and noon (12) both show as 12, and 13 shows as 1.
  int h = hour % 12;
  return h == 0 ? 12 : h;
}

// "-0700" style offsets: sign, hours, then minutes unless short.
void AppendOffset(std::string& out, int offset, bool colon, bool with_minutes) {
  // The sign comes from the whole offset, since the hours alone can lose it: -1800 seconds is 0
  // hours and 30 minutes, shown as "-0030".
  out.push_back(offset < 0 ? '-' : '+');
  // Division drops any odd seconds: 19800 becomes 330 minutes, shown as "+0530", "+05:30" or, in
  // short form, "+05".
  int minutes = (offset < 0 ? -offset : offset) / 60;
  AppendPadded(out, minutes / 60, 2, '0');
  if (!with_minutes) return;
  if (colon) out.push_back(':');
  AppendPadded(out, minutes % 60, 2, '0');
}

void AppendFraction(std::string& out, const std::string& separator,
                    int64_t nanosecond, int digits, bool trim) {
  std::string nine;
  // Padding to nine digits keeps leading zeros: 5000000 ns becomes "005000000", and three digits
  // of it read "005".
  AppendPadded(nine, nanosecond, 9, '0');
  // Cuts without rounding, so 999999999 at three digits stays "999". A layout asking for more than
  // nine digits still gets nine.
  std::string shown = nine.substr(0, static_cast<std::size_t>(digits));
  if (trim) {
    while (!shown.empty() && shown.back() == '0') shown.pop_back();
    // A fraction trimmed to nothing drops its separator too, so a whole second shows no trailing
    // '.'.
    if (shown.empty()) return;
  }
  out += separator;
  out += shown;
}

// Falls back to a numeric offset such as "+0530" when the time carries no zone name.
void AppendZoneName(std::string& out, const LocalTime& time) {
  if (!time.zone.empty()) {
    out += time.zone;
    return;
  }
  AppendOffset(out, time.utc_offset, false, true);
}

}  // namespace

LocalTime ToLocalTime(std::chrono::system_clock::time_point moment) {
  auto since_epoch = moment.time_since_epoch();
  // Rounds down, not toward zero, so times before 1970 keep a non-negative remainder: -0.25 s
  // becomes -1 s plus 750000000 ns.
  auto seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
  std::time_t whole = static_cast<std::time_t>(seconds.count());
  std::tm parts{};
  localtime_r(&whole, &parts);
  LocalTime time;
  // tm counts years from 1900 and months from 0, so 124 and 0 mean January 2024.
  time.year = parts.tm_year + 1900;
  time.month = parts.tm_mon + 1;
  time.day = parts.tm_mday;
  time.hour = parts.tm_hour;
  time.minute = parts.tm_min;
  time.second = parts.tm_sec;
  time.nanosecond = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        since_epoch - seconds)
                        .count();
  time.weekday = parts.tm_wday;
  // Seconds east of UTC, negative to the west, as AppendOffset expects.
  time.utc_offset = static_cast<int>(parts.tm_gmtoff);
  if (parts.tm_zone != nullptr) time.zone = parts.tm_zone;
  return time;
}

TimeLayout::TimeLayout(std::string_view layout) {
  std::size_t i = 0;
  while (i < layout.size()) {
    Match match = MatchElement(layout.substr(i));
    if (match.length == 0) {
      // Unmatched characters in a row share one text piece: "at 15h" gives the text "at ", the
      // hour, then the text "h".
      if (pieces_.empty() || pieces_.back().element != Element::kText) {
        pieces_.push_back({});
      }
      pieces_.back().text.push_back(layout[i]);
      ++i;
      continue;
    }
    Piece piece{match.element, {}, match.digits};
    if (match.element == Element::kFraction ||
        match.element == Element::kTrimFraction) {
      // Keeps the layout's own separator, '.' or ',', for AppendFraction to write back.
      piece.text = std::string(1, layout[i]);
    }
    pieces_.push_back(std::move(piece));
    i += match.length;
  }
}

// Needs month in 1 to 12 and weekday in 0 to 6, as ToLocalTime gives them, because the name tables
// are indexed without a check.
void TimeLayout::AppendTo(std::string& out, const LocalTime& time) const {
  for (const Piece& piece : pieces_) {
    switch (piece.element) {
      case Element::kText:
        out += piece.text;
        break;
      case Element::kLongYear:
        AppendPadded(out, time.year, 4, '0');
        break;
      case Element::kYear:
        // Only the last two digits remain, so 2005 gives "05".
        AppendPadded(out, time.year % 100, 2, '0');
        break;
      case Element::kLongMonth:
        out += kLongMonths[static_cast<std::size_t>(time.month - 1)];
        break;
      case Element::kMonth:
        out +=
            kLongMonths[static_cast<std::size_t>(time.month - 1)].substr(0, 3);
        break;
      case Element::kNumMonth:
        AppendPadded(out, time.month, 1, '0');
        break;
      case Element::kZeroMonth:
        AppendPadded(out, time.month, 2, '0');
        break;
      case Element::kLongWeekDay:
        out += kLongWeekDays[static_cast<std::size_t>(time.weekday)];
        break;
      case Element::kWeekDay:
        out +=
            kLongWeekDays[static_cast<std::size_t>(time.weekday)].substr(0, 3);
        break;
      case Element::kDay:
        AppendPadded(out, time.day, 1, '0');
        break;
      case Element::kUnderDay:
        AppendPadded(out, time.day, 2, ' ');
        break;
      case Element::kZeroDay:
        AppendPadded(out, time.day, 2, '0');
        break;
      case Element::kHour:
        AppendPadded(out, time.hour, 2, '0');
        break;
      case Element::kHour12:
        AppendPadded(out, Hour12(time.hour), 1, '0');
        break;
      case Element::kZeroHour12:
        AppendPadded(out, Hour12(time.hour), 2, '0');
        break;
      case Element::kMinute:
        AppendPadded(out, time.minute, 1, '0');
        break;
      case Element::kZeroMinute:
        AppendPadded(out, time.minute, 2, '0');
        break;
      case Element::kSecond:
        AppendPadded(out, time.second, 1, '0');
        break;
      case Element::kZeroSecond:
        AppendPadded(out, time.second, 2, '0');
        break;
      case Element::kPM:
        // Noon counts as PM and midnight as AM.
        out += time.hour >= 12 ? "PM" : "AM";
        break;
      case Element::kpm:
        out += time.hour >= 12 ? "pm" : "am";
        break;
      case Element::kZone:
        AppendZoneName(out, time);
        break;
      case Element::kNumZone:
        AppendOffset(out, time.utc_offset, false, true);
        break;
      case Element::kNumColonZone:
        AppendOffset(out, time.utc_offset, true, true);
        break;
      case Element::kNumShortZone:
        AppendOffset(out, time.utc_offset, false, false);
        break;
      case Element::kIsoZone:
      case Element::kIsoColonZone:
      case Element::kIsoShortZone:
        // These forms differ from the plain numeric ones only at offset 0, where a single "Z"
        // replaces "+0000", "+00:00" or "+00".
        if (time.utc_offset == 0) {
          out.push_back('Z');
        } else {
          AppendOffset(out, time.utc_offset,
                       piece.element == Element::kIsoColonZone,
                       piece.element != Element::kIsoShortZone);
        }
        break;
      case Element::kFraction:
      case Element::kTrimFraction:
        AppendFraction(out, piece.text, time.nanosecond, piece.digits,
                       piece.element == Element::kTrimFraction);
        break;
    }
  }
}

}  // namespace shim
