// Host start: reads the settings and the command line, connects to the peer,
// registers and serves the chaincode until the stream ends. It returns only
// with a failure; it ends the process itself on a bad command line (status 2)
// and when no peer address is configured (status 1).
#pragma once

#include "shim/chaincode.h"
#include "shim/result.h"

namespace shim {

Result<void> Start(Chaincode& chaincode, int argc, char** argv);

}  // namespace shim
