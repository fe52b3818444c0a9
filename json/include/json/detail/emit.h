// The writer's primitives: texts with their escapes, integers and doubles in
// their one written form. Records, lists and maps are built from these.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace json::detail {

// Appends the text in double quotes with the escapes of the written form;
// bytes that begin no valid UTF-8 sequence become \ufffd.
void AppendText(std::string& out, std::string_view text);

// Appends the shortest form that reads back as the same double; false (and
// nothing appended) for NaN or an infinity.
bool AppendDouble(std::string& out, double value);

// The writer's failure text for a double it cannot write.
std::string UnsupportedDouble(double value);

template <class Integer>
void AppendInteger(std::string& out, Integer value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, static_cast<size_t>(result.ptr - digits));
}

}  // namespace json::detail
