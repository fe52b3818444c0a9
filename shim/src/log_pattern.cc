/*
 * Compiles a log line pattern into a list of elements once, then renders records from that list.
 * Parse splits the pattern into plain text and %{...} bodies, and ParseVerb turns a body into an
 * element with its printf-style format, time layout or colour. Problems in a pattern are reported
 * while parsing, so Render has no failure path and relies on what the parser guarantees, such as a
 * layout on time elements. Render walks the elements in order and appends to one string, counting
 * widths and precisions of text in characters rather than bytes.
 */
#include "log_pattern.h"

#include <errno.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <utility>

#include "quoted_text.h"

namespace shim {

namespace {

using Element = LogPattern::Element;
using ValueFormat = LogPattern::ValueFormat;
using Verb = LogPattern::Verb;

constexpr std::string_view kDefaultTimeLayout = "2006-01-02T15:04:05Z07:00";
// Bounds widths and precisions alike, so a pattern cannot ask for huge padding; 256 itself is
// still accepted.
constexpr int kLargestWidth = 256;
constexpr std::string_view kColorReset = "\x1b[0m";

// Level colours, in the order of LogLevel.
constexpr std::array<std::string_view, 6> kLevelColors = {
    "\x1b[35m", "\x1b[31m", "\x1b[33m", "\x1b[32m", "\x1b[34m", "\x1b[36m"};
// Same order as kLevelColors, since LevelColor indexes either table by the level's number.
constexpr std::array<std::string_view, 6> kBoldLevelColors = {
    "\x1b[1;35m", "\x1b[1;31m", "\x1b[1;33m",
    "\x1b[1;32m", "\x1b[1;34m", "\x1b[1;36m"};

struct NamedVerb {
  std::string_view name;
  Verb verb;
  bool integer;  // takes integer conversions (d, x, ...)
};

// Names match exactly, including case. The color and time verbs are not listed because ParseVerb
// handles them first: their options are not printf-style formats.
constexpr std::array<NamedVerb, 10> kValueVerbs = {{
    {"module", Verb::kModule, false},
    {"shortfunc", Verb::kShortFunc, false},
    {"longfunc", Verb::kLongFunc, false},
    {"level", Verb::kLevel, false},
    {"message", Verb::kMessage, false},
    {"shortfile", Verb::kShortFile, false},
    {"longfile", Verb::kLongFile, false},
    {"program", Verb::kProgram, false},
    {"id", Verb::kId, true},
    {"pid", Verb::kPid, true},
}};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a run of digits at option[i]; fails when it exceeds kLargestWidth.
Result<int> ReadNumber(std::string_view option, std::size_t& i) {
  int number = 0;
  while (i < option.size() && IsDigit(option[i])) {
    number = number * 10 + (option[i] - '0');
    // Checking after every digit stops long runs before the int can overflow: "999999" already
    // fails at 999.
    if (number > kLargestWidth) {
      return Fail("width or precision larger than " +
                  std::to_string(kLargestWidth) + " in " + Quoted(option));
    }
    ++i;
  }
  // Without digits the result is 0 and i does not move. So "s" has width 0, and ".s" has precision
  // 0, which shows nothing of the value.
  return number;
}

// Takes flags in any order and leaves i at the first other character. A leading 0 is therefore a
// flag and not part of the width: "03x" gives zero = true here, and ReadNumber then reads width 3.
void ReadFlags(std::string_view option, std::size_t& i, ValueFormat& format) {
  for (; i < option.size(); ++i) {
    switch (option[i]) {
      case '-':
        format.left = true;
        break;
      case '0':
        format.zero = true;
        break;
      case '+':
        format.plus = true;
        break;
      case ' ':
        format.space = true;
        break;
      case '#':
        format.alt = true;
        break;
      default:
        return;
    }
  }
}

// Integer verbs accept d, v, x, X, o and b; text verbs accept only s and v.
bool TakesConversion(char conversion, bool integer) {
  std::string_view allowed = integer ? "dvxXob" : "sv";
  return allowed.find(conversion) != std::string_view::npos;
}

// A printf-style option: flags, width, .precision, one conversion letter.
Result<ValueFormat> ParseValueFormat(std::string_view option, bool integer) {
  ValueFormat format;
  std::size_t i = 0;
  ReadFlags(option, i, format);
  Result<int> width = ReadNumber(option, i);
  if (!width) return Fail(width.error());
  format.width = *width;
  if (i < option.size() && option[i] == '.') {
    ++i;
    Result<int> precision = ReadNumber(option, i);
    if (!precision) return Fail(precision.error());
    format.precision = *precision;
  }
  // Exactly one character must be left, the conversion letter. The size test comes first so that
  // option[i] is not read past the end. For "-8s" i is 2 and the size 3, which passes; "8" has no
  // letter and "8sx" has one too many, so both fail.
  if (i + 1 != option.size() || !TakesConversion(option[i], integer)) {
    return Fail("option " + Quoted(option) + " is not a format");
  }
  format.conversion = option[i];
  return format;
}

// has_option tells %{color}, the plain level colour, from %{color:}, whose empty option is an
// error.
Result<Element> ParseColor(std::string_view option, bool has_option) {
  Element element;
  if (!has_option) {
    element.verb = Verb::kColor;
  } else if (option == "bold") {
    element.verb = Verb::kColorBold;
  } else if (option == "reset") {
    element.verb = Verb::kColorReset;
  } else {
    return Fail("unknown color option " + Quoted(option));
  }
  return element;
}

Result<Element> ParseVerb(std::string_view body) {
  // Splits at the first colon only, so later ones stay in the option: "time:15:04:05" gives the
  // name "time" and the layout "15:04:05". Without a colon, substr with npos takes the whole body
  // as the name.
  std::size_t colon = body.find(':');
  bool has_option = colon != std::string_view::npos;
  std::string_view name = body.substr(0, colon);
  std::string_view option = has_option ? body.substr(colon + 1) : "";
  if (name == "color") return ParseColor(option, has_option);
  if (name == "time") {
    Element element;
    element.verb = Verb::kTime;
    element.layout.emplace(has_option ? option : kDefaultTimeLayout);
    return element;
  }
  for (const NamedVerb& named : kValueVerbs) {
    if (name != named.name) continue;
    std::string_view fallback = named.integer ? "d" : "s";
    Result<ValueFormat> format =
        ParseValueFormat(has_option ? option : fallback, named.integer);
    if (!format) return Fail(format.error());
    Element element;
    element.verb = named.verb;
    element.format = *format;
    return element;
  }
  return Fail("unknown verb " + Quoted(name));
}

// Empty text gets no element, so adjacent verbs such as "%{color}%{level}" leave nothing between
// them.
void AppendText(std::vector<Element>& elements, std::string_view text) {
  if (text.empty()) return;
  Element element;
  element.text = std::string(text);
  elements.push_back(std::move(element));
}

// UTF-8 continuation bytes have the top bits 10. In "é" (0xC3 0xA9) the second byte masks to 0x80,
// so the pair counts as one character.
bool IsContinuationByte(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Characters (UTF-8 sequences) in text.
std::size_t CountCharacters(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    if (!IsContinuationByte(c)) ++count;
  }
  return count;
}

// The first `characters` characters of text.
std::string_view FirstCharacters(std::string_view text,
                                 std::size_t characters) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!IsContinuationByte(text[i])) {
      // Cuts where the next character begins, so a multi-byte sequence is not split: two
      // characters of "né!" are the first three bytes.
      if (seen == characters) return text.substr(0, i);
      ++seen;
    }
  }
  return text;
}

// shown is the body's width in characters, which can be less than its size in bytes. The prefix
// counts toward the width too, and a body that is already wide enough is appended whole, without
// padding.
void AppendPadded(std::string& out, std::string_view body, std::size_t shown,
                  const ValueFormat& format, std::string_view prefix = {}) {
  std::size_t width = static_cast<std::size_t>(format.width);
  std::size_t pad =
      shown + prefix.size() < width ? width - shown - prefix.size() : 0;
  if (format.left) {
    out += prefix;
    out += body;
    out.append(pad, ' ');
  } else if (format.zero) {
    // Zeros go between prefix and digits: 42 with "+05d" has 5 - 2 - 1 = 2 of them and becomes
    // "+0042". The left flag is tested earlier and wins over zero.
    out += prefix;
    out.append(pad, '0');
    out += body;
  } else {
    out.append(pad, ' ');
    out += prefix;
    out += body;
  }
}

void AppendString(std::string& out, std::string_view value,
                  const ValueFormat& format) {
  // A precision of -1 means none was given. With ".4s" the value "WARNING" is cut to "WARN" before
  // the padding is worked out.
  if (format.precision >= 0) {
    value = FirstCharacters(value, static_cast<std::size_t>(format.precision));
  }
  AppendPadded(out, value, CountCharacters(value), format);
}

std::string Digits(uint64_t value, char conversion) {
  std::string_view alphabet =
      conversion == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  uint64_t base = 10;
  if (conversion == 'x' || conversion == 'X') base = 16;
  if (conversion == 'o') base = 8;
  if (conversion == 'b') base = 2;
  std::string digits;
  // Runs at least once, so that 0 gives "0" and not an empty string. Digits come out lowest first
  // and are inserted at the front: 10 in base 2 yields 0, 1, 0, 1 and ends as "1010".
  do {
    digits.insert(digits.begin(), alphabet[value % base]);
    value /= base;
  } while (value != 0);
  return digits;
}

std::string_view AltPrefix(char conversion) {
  switch (conversion) {
    case 'x':
      return "0x";
    case 'X':
      return "0X";
    case 'o':
      return "0";
    case 'b':
      return "0b";
    default:
      return "";
  }
}

void AppendInteger(std::string& out, uint64_t value,
                   const ValueFormat& format) {
  std::string digits = Digits(value, format.conversion);
  // Precision is a minimum number of digits here, not a cut as it is for text: 42 with ".4d"
  // becomes "0042".
  if (format.precision >= 0 &&
      digits.size() < static_cast<std::size_t>(format.precision)) {
    digits.insert(0, static_cast<std::size_t>(format.precision) - digits.size(),
                  '0');
  }
  std::string prefix;
  // The value is unsigned, so the sign is only ever a plus or a space, and plus wins when both
  // flags are set.
  if (format.plus) {
    prefix = "+";
  } else if (format.space) {
    prefix = " ";
  }
  if (format.alt) prefix += AltPrefix(format.conversion);
  ValueFormat padding = format;
  // An explicit precision turns zero padding off, as in printf: 42 with "08.4d" becomes "0042"
  // after four spaces.
  padding.zero = format.zero && format.precision < 0;
  AppendPadded(out, digits, digits.size(), padding, prefix);
}

std::string_view BaseName(std::string_view path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string FileAndLine(std::string_view file, int line) {
  // Without a file name the line number is dropped as well.
  if (file.empty()) return "???";
  return std::string(file) + ":" + std::to_string(line);
}

std::string_view OrUnknown(std::string_view text) {
  return text.empty() ? std::string_view("???") : text;
}

std::string_view LevelColor(const std::array<std::string_view, 6>& colors,
                            LogLevel level) {
  return colors[static_cast<std::size_t>(level)];
}

}  // namespace

Result<LogPattern> LogPattern::Parse(std::string_view pattern) {
  std::vector<Element> elements;
  std::size_t i = 0;
  while (i < pattern.size()) {
    // Only "%{" opens an element; a lone percent sign stays in the text.
    std::size_t open = pattern.find("%{", i);
    if (open == std::string_view::npos) {
      AppendText(elements, pattern.substr(i));
      break;
    }
    AppendText(elements, pattern.substr(i, open - i));
    // The first closing brace ends the element, so an option cannot contain one.
    std::size_t close = pattern.find('}', open + 2);
    if (close == std::string_view::npos) {
      return Fail("unterminated %{ at byte " + std::to_string(open));
    }
    Result<Element> element =
        ParseVerb(pattern.substr(open + 2, close - open - 2));
    if (!element) return Fail(element.error());
    elements.push_back(std::move(*element));
    i = close + 1;
  }
  return LogPattern(std::move(elements));
}

// Dereferences the result unchecked, so kDefaultLogPattern must always parse; check this when
// editing the constant or the parser.
LogPattern LogPattern::Default() { return *Parse(kDefaultLogPattern); }

std::string LogPattern::Render(const LogRecord& record) const {
  std::string out;
  out.reserve(96 + record.message.size());
  // Converted at the first time element and reused by later ones, so a pattern without a time
  // skips the conversion.
  std::optional<LocalTime> time;
  for (const Element& element : elements_) {
    switch (element.verb) {
      case Verb::kText:
        out += element.text;
        break;
      case Verb::kColor:
        out += LevelColor(kLevelColors, record.level);
        break;
      case Verb::kColorBold:
        out += LevelColor(kBoldLevelColors, record.level);
        break;
      case Verb::kColorReset:
        out += kColorReset;
        break;
      case Verb::kTime:
        if (!time) time = ToLocalTime(record.time);
        // ParseVerb sets a layout on every kTime element, which is what allows this dereference.
        element.layout->AppendTo(out, *time);
        break;
      case Verb::kModule:
        AppendString(out, record.module, element.format);
        break;
      case Verb::kShortFunc:
        AppendString(out, OrUnknown(record.function), element.format);
        break;
      case Verb::kLongFunc:
        AppendString(out,
                     std::string(record.module) + "." +
                         std::string(OrUnknown(record.function)),
                     element.format);
        break;
      case Verb::kLevel:
        AppendString(out, LogLevelName(record.level), element.format);
        break;
      case Verb::kId:
        AppendInteger(out, record.id, element.format);
        break;
      case Verb::kMessage:
        AppendString(out, record.message, element.format);
        break;
      case Verb::kShortFile:
        AppendString(out, FileAndLine(BaseName(record.file), record.line),
                     element.format);
        break;
      case Verb::kLongFile:
        AppendString(out, FileAndLine(record.file, record.line),
                     element.format);
        break;
      case Verb::kProgram:
        AppendString(out, program_invocation_short_name, element.format);
        break;
      case Verb::kPid:
        AppendInteger(out, static_cast<uint64_t>(getpid()), element.format);
        break;
    }
  }
  return out;
}

}  // namespace shim
