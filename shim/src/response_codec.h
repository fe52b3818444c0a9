// The peer's Response record, as the answer of a call travels. The message is
// a proto3 text field, so an answer whose message is not valid UTF-8 cannot
// be encoded.
#pragma once

#include <string>

#include "shim/response.h"
#include "shim/result.h"

namespace shim {

inline constexpr std::string_view kInvalidMessageUtf8 =
    "proto: field \"protos.Response.Message\" contains invalid UTF-8";

Result<std::string> EncodeResponse(const Response& response);

}  // namespace shim
