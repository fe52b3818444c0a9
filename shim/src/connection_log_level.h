// The connection layer's (gRPC's) log verbosity, taken from
// FABRIC_LOGGING_SPEC: "LEVEL", or "logger=level:...:LEVEL" whose plain term
// is the default level; info when unset or unknown.
#pragma once

#include <string_view>

namespace shim {

enum class ConnectionVerbosity { kDebug, kInfo, kError };

ConnectionVerbosity ConnectionVerbosityFromSpec(std::string_view logging_spec);

// Reads FABRIC_LOGGING_SPEC and sets gRPC's verbosity from it.
void ConfigureConnectionLogging();

}  // namespace shim
