// Number literals into the three number field kinds, with the range rules of
// each: what does not fit is a kind mismatch, reported by the caller.
#include <charconv>
#include <cmath>
#include <system_error>

#include "json/detail/scanner.h"

namespace json::detail {
namespace {

bool IsDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// For a well-formed literal whose value is not zero: whether its first
// significant digit stands at 10^0 or above, so that a value out of a
// double's range is too large rather than too small.
bool MagnitudeAtLeastOne(std::string_view literal) {
  if (literal.starts_with('-')) literal.remove_prefix(1);
  const size_t e = literal.find_first_of("eE");
  const std::string_view mantissa = literal.substr(0, e);
  const size_t point = mantissa.find('.');
  const std::string_view integer = mantissa.substr(0, point);
  long long position = 0;
  if (integer != "0") {
    position = static_cast<long long>(integer.size()) - 1;
  } else if (point != std::string_view::npos) {
    const size_t first = mantissa.find_first_not_of('0', point + 1);
    position = -static_cast<long long>(first - point);
  }
  long long exponent = 0;
  if (e != std::string_view::npos) {
    size_t j = e + 1;
    bool negative = false;
    if (literal[j] == '+' || literal[j] == '-') negative = literal[j++] == '-';
    constexpr long long kCap = 1000000000000LL;  // far beyond any double
    for (; j < literal.size() && exponent < kCap; ++j) {
      exponent = exponent * 10 + (literal[j] - '0');
    }
    if (negative) exponent = -exponent;
  }
  return position + exponent >= 0;
}

}  // namespace

bool ParseUnsigned(std::string_view literal, uint64_t& value) {
  if (!IsDigits(literal)) return false;
  const auto [end, error] =
      std::from_chars(literal.data(), literal.data() + literal.size(), value);
  return error == std::errc() && end == literal.data() + literal.size();
}

bool ParseSigned(std::string_view literal, int64_t& value) {
  const std::string_view digits =
      literal.starts_with('-') ? literal.substr(1) : literal;
  if (!IsDigits(digits)) return false;
  const auto [end, error] =
      std::from_chars(literal.data(), literal.data() + literal.size(), value);
  return error == std::errc() && end == literal.data() + literal.size();
}

bool ParseDouble(std::string_view literal, double& value) {
  double parsed = 0;
  const auto [end, error] =
      std::from_chars(literal.data(), literal.data() + literal.size(), parsed,
                      std::chars_format::general);
  if (end != literal.data() + literal.size()) return false;
  if (error == std::errc()) {
    if (std::isinf(parsed)) return false;
    value = parsed;
    return true;
  }
  if (error != std::errc::result_out_of_range) return false;
  // Out of range: too large is a mismatch, too small is zero with its sign.
  if (MagnitudeAtLeastOne(literal)) return false;
  value = literal[0] == '-' ? -0.0 : 0.0;
  return true;
}

}  // namespace json::detail
