// The two world-state helpers beneath every record operation, and the blank
// rule for key texts. putStateStruct stores a record's JSON form under a key;
// getStateByte reads a key's stored bytes back.
#pragma once

#include <string>
#include <string_view>

#include "json/json.h"
#include "shim/stub.h"
#include "vantrel/result.h"

namespace vantrel {

inline constexpr std::string_view kEmptyQuery =
    "The query information is empty ";

// A key text is blank when it is empty or exactly one space.
bool IsBlank(std::string_view text);

// Writes already encoded bytes under key; the encoding's failure, if any, is
// reported with the key, as is a failed state write.
Result<void> PutEncoded(std::string_view key, Result<std::string> encoded,
                        shim::Stub& stub);

template <json::RecordType R>
Result<void> putStateStruct(std::string_view key, const R& value,
                            shim::Stub& stub) {
  return PutEncoded(key, json::Encode(value), stub);
}

// The stored bytes under key; a failed read is handed on unchanged.
Result<std::string> getStateByte(std::string_view key, shim::Stub& stub);

}  // namespace vantrel
