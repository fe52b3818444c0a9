// Decoding of the wire records the peer sends. The protocol decoder reports
// only that a record does not parse; this is its failure text.
#pragma once

#include <string>
#include <string_view>

#include "shim/result.h"

namespace shim {

inline constexpr std::string_view kDecodeFailure =
    "proto: cannot parse invalid wire-format data";

template <class Record>
Result<Record> DecodeRecord(std::string_view bytes) {
  Record record;
  if (!record.ParseFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
    return Fail(std::string(kDecodeFailure));
  }
  return record;
}

}  // namespace shim
