// The REGISTER payload: a ChaincodeID holding the chaincode name. The name is
// a proto3 text field, so it must be valid UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "shim/result.h"

namespace shim {

Result<std::string> EncodeChaincodeId(std::string_view name);

}  // namespace shim
