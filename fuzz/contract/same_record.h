// Member-by-member equality of records, walking their JSON field tables, so
// the fuzzers can tell that a record read back is the record that was
// written. Doubles compare by their bits: -0 and 0 differ.
#pragma once

#include <bit>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "json/fields.h"

namespace fuzzing {

// Declared ahead because the templates call one another. For a vector of strings inside an
// optional, lookup at instantiation searches the namespaces of the arguments, not this one, so the
// overload must already be visible here.
template <json::RecordType R>
bool Same(const R& a, const R& b);
template <class T>
bool Same(const std::optional<T>& a, const std::optional<T>& b);
template <class T>
bool Same(const std::vector<T>& a, const std::vector<T>& b);
template <class T>
bool Same(const std::map<std::string, T>& a, const std::map<std::string, T>& b);

inline bool Same(const std::string& a, const std::string& b) { return a == b; }
// The number overloads match exact types: an int member would be ambiguous among them and fail to
// compile.
inline bool Same(uint64_t a, uint64_t b) { return a == b; }
inline bool Same(int64_t a, int64_t b) { return a == b; }
// A NaN equals another with the same bits, which == would deny.
inline bool Same(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

template <class T>
bool Same(const std::optional<T>& a, const std::optional<T>& b) {
  if (a.has_value() != b.has_value()) return false;
  // Two empty optionals are equal; past the check above, a value in `a` means one in `b`.
  return !a.has_value() || Same(*a, *b);
}

template <class T>
bool Same(const std::vector<T>& a, const std::vector<T>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!Same(a[i], b[i])) return false;
  }
  return true;
}

template <class T>
bool Same(const std::map<std::string, T>& a,
          const std::map<std::string, T>& b) {
  // Equal sizes let `other` advance without an end check. Both maps iterate in key order, so keys
  // {a, b} and {a, c} part at the second step.
  if (a.size() != b.size()) return false;
  auto other = b.begin();
  for (const auto& [key, value] : a) {
    if (key != other->first || !Same(value, other->second)) return false;
    ++other;
  }
  return true;
}

template <json::RecordType R>
bool Same(const R& a, const R& b) {
  return std::apply(
      [&](const auto&... field) {
        // Stops at the first field that differs; a member absent from the field table is not
        // compared.
        return (Same(a.*(field.member), b.*(field.member)) && ...);
      },
      json::Record<R>::fields);
}

}  // namespace fuzzing
