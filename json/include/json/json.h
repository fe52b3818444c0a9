// Reading records from JSON and writing them to JSON, exact to the byte.
#pragma once

#include <string>
#include <string_view>

#include "json/fields.h"
#include "vantrel/result.h"

namespace json {

using vantrel::Fail;
using vantrel::Result;

// Reads one JSON document into a fresh record. On failure the text is the
// one the answers carry ("unexpected end of JSON input", "invalid character
// ...", or a kind mismatch); the record may then be partly filled.
template <RecordType T>
Result<void> Read(std::string_view input, T& record);

// Appends the compact JSON form of the record to out. Fails only for a NaN or
// infinite double.
template <RecordType T>
Result<void> Write(const T& record, std::string& out);

template <RecordType T>
Result<std::string> Encode(const T& record) {
  std::string out;
  if (auto written = Write(record, out); !written) return Fail(written.error());
  return out;
}

}  // namespace json

#include "json/detail/codec.h"  // template definitions
