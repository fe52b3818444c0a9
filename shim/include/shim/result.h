// Failures are values: an operation that can fail gives its value or the
// failure text that its caller puts into its own answer.
#pragma once

#include <expected>
#include <string>

namespace shim {

template <class T>
using Result = std::expected<T, std::string>;

inline std::unexpected<std::string> Fail(std::string text) {
  return std::unexpected<std::string>(std::move(text));
}

}  // namespace shim
