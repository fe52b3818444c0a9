// Doubles in their written form: the shortest digits that read back as the
// same double, in plain notation for zero and magnitudes in [1e-6, 1e21),
// in exponent notation otherwise.
#include <charconv>
#include <cmath>

#include "json/detail/emit.h"

namespace json::detail {
namespace {

// The shortest digits and the decimal exponent of the first one, taken from
// the scientific form "d.ddde±x".
struct ShortestDigits {
  std::string_view digits_before;  // "d"
  std::string_view digits_after;   // "ddd", maybe empty
  int exponent;
};

ShortestDigits Split(std::string_view scientific) {
  const size_t e = scientific.find('e');
  const std::string_view mantissa = scientific.substr(0, e);
  ShortestDigits split{mantissa.substr(0, 1), {}, 0};
  if (mantissa.size() > 2) split.digits_after = mantissa.substr(2);
  const char* first = scientific.data() + e + 1;
  if (*first == '+') ++first;
  std::from_chars(first, scientific.data() + scientific.size(), split.exponent);
  return split;
}

void AppendPlain(std::string& out, const ShortestDigits& d) {
  const int count = 1 + static_cast<int>(d.digits_after.size());
  if (d.exponent >= count - 1) {
    out += d.digits_before;
    out += d.digits_after;
    out.append(static_cast<size_t>(d.exponent - (count - 1)), '0');
  } else if (d.exponent >= 0) {
    const auto whole = static_cast<size_t>(d.exponent);
    out += d.digits_before;
    out += d.digits_after.substr(0, whole);
    out += '.';
    out += d.digits_after.substr(whole);
  } else {
    out += "0.";
    out.append(static_cast<size_t>(-d.exponent - 1), '0');
    out += d.digits_before;
    out += d.digits_after;
  }
}

}  // namespace

bool AppendDouble(std::string& out, double value) {
  if (!std::isfinite(value)) return false;
  char buffer[40];
  char* start = buffer;
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::scientific);
  if (*start == '-') {
    out += '-';
    ++start;
  }
  const std::string_view scientific(start,
                                    static_cast<size_t>(result.ptr - start));
  const double magnitude = std::fabs(value);
  if (magnitude == 0 || (magnitude >= 1e-6 && magnitude < 1e21)) {
    AppendPlain(out, Split(scientific));
    return true;
  }
  // Exponent form: to_chars writes at least two exponent digits; a negative
  // exponent below ten loses its leading zero.
  const size_t e = scientific.find('e');
  out += scientific.substr(0, e + 2);
  std::string_view exponent = scientific.substr(e + 2);
  if (exponent.size() == 2 && exponent[0] == '0') exponent.remove_prefix(1);
  out += exponent;
  return true;
}

std::string UnsupportedDouble(double value) {
  std::string text = "json: unsupported value: ";
  if (std::isnan(value)) {
    text += "NaN";
  } else {
    text += value > 0 ? "+Inf" : "-Inf";
  }
  return text;
}

}  // namespace json::detail
