// Failures are values: an operation that can fail gives its value or the
// failure text that its caller puts into its own answer.
//
// Result<T> is std::expected<T, std::string> where the standard library has
// it (GCC 12 with -std=c++23). clang 14, which builds the fuzz targets, cannot
// use libstdc++'s <expected>, so there a small stand-in with the same members
// serves. Code uses only: Fail(text), has_value(), operator bool, *, ->,
// value() and error().
#pragma once

#include <string>
#include <utility>
#include <version>

#if defined(__cpp_lib_expected)
#include <expected>
#else
#include <variant>
#endif

namespace vantrel {

#if defined(__cpp_lib_expected)

template <class T>
using Result = std::expected<T, std::string>;

inline std::unexpected<std::string> Fail(std::string text) {
  return std::unexpected<std::string>(std::move(text));
}

#else

struct Failure {
  std::string text;
};

inline Failure Fail(std::string text) { return Failure{std::move(text)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  Result() : state_(std::in_place_index<0>) {}
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure)
      : state_(std::in_place_index<1>, std::move(failure.text)) {}
  template <class U>
  requires std::is_constructible_v<T, U&&> Result(U&& value)
      : state_(std::in_place_index<0>, T(std::forward<U>(value))) {}

  bool has_value() const { return state_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  T& operator*() & { return std::get<0>(state_); }
  const T& operator*() const& { return std::get<0>(state_); }
  T&& operator*() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &std::get<0>(state_); }
  const T* operator->() const { return &std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  std::string& error() & { return std::get<1>(state_); }
  const std::string& error() const& { return std::get<1>(state_); }
  std::string&& error() && { return std::get<1>(std::move(state_)); }

 private:
  std::variant<T, std::string> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Failure failure) : failed_(true), text_(std::move(failure.text)) {}

  bool has_value() const { return !failed_; }
  explicit operator bool() const { return has_value(); }
  void operator*() const {}
  void value() const {}
  std::string& error() & { return text_; }
  const std::string& error() const& { return text_; }
  std::string&& error() && { return std::move(text_); }

 private:
  bool failed_ = false;
  std::string text_;
};

#endif

}  // namespace vantrel
