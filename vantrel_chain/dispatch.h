// Routing of a transaction by its function name: the table of the nine names,
// the echo operation TestCheck and the answer to a name outside the table.
#pragma once

#include <string_view>

#include "shim/response.h"
#include "shim/stub.h"
#include "vantrel_chain/args.h"

namespace vantrel {

using Operation = shim::Response (*)(const Args& args, shim::Stub& stub);

// The operation whose name equals function_name byte for byte, or nullptr.
Operation FindOperation(std::string_view function_name);

// Echoes the first parameter; with none, answers a fixed text.
shim::Response TestCheck(const Args& args, shim::Stub& stub);

shim::Response UnsupportedName(std::string_view function_name);

}  // namespace vantrel
