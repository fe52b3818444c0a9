// The parameter list an operation receives: the call's arguments after the
// function name, each a byte string taken as it came.
#pragma once

#include <string>
#include <vector>

namespace vantrel {

using Args = std::vector<std::string>;

}  // namespace vantrel
