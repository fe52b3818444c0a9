// Where the chaincode binary under test is found.
#include <cstdlib>

#include "peer_emulator.h"

namespace emulator {

std::string ChaincodeBinary() {
  const char* from_env = std::getenv("VANTREL_BINARY");
  if (from_env != nullptr && *from_env != '\0') return from_env;
#ifdef VANTREL_BINARY_PATH
  return VANTREL_BINARY_PATH;
#else
  return {};
#endif
}

}  // namespace emulator
