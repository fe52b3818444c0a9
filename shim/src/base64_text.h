// Decoding the base64 text that the client key and certificate files hold
// (standard alphabet with padding; line breaks and blanks are skipped).
#pragma once

#include <string>
#include <string_view>

#include "shim/result.h"

namespace shim {

// A failure reads "illegal base64 data at input byte N".
Result<std::string> DecodeBase64(std::string_view text);

}  // namespace shim
