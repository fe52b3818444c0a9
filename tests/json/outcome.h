// What a read gives, as one text for table-driven tests: the record written
// back when the read succeeds, or "error: " and the failure text.
#pragma once

#include <string>
#include <string_view>

#include "json/json.h"

namespace jt {

template <class T>
std::string Outcome(std::string_view input) {
  T record{};
  if (auto read = json::Read(input, record); !read) {
    return "error: " + read.error();
  }
  auto written = json::Encode(record);
  if (!written) return "write error: " + written.error();
  return *written;
}

// The written form of a record of T with nothing filled.
template <class T>
std::string Fresh() {
  return *json::Encode(T{});
}

struct Case {
  std::string input;
  std::string expected;
};

}  // namespace jt
