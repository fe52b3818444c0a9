// The host's command line: the one flag -peer.address, read the way Go's
// flag package reads it (-name=value, -name value, one or two dashes,
// stopping at the first argument that is not a flag).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "shim/result.h"

namespace shim {

struct CommandLine {
  std::string peer_address;  // empty when the flag is absent or empty
};

// Reads args (without the program name). A failure's text is the complaint
// to show before the usage text; it is empty for -h, -help and --help.
Result<CommandLine> ParseCommandLine(const std::vector<std::string_view>& args);

// The usage text for the program, as shown on standard error.
std::string UsageText(std::string_view program);

}  // namespace shim
