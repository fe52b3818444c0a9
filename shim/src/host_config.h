// What host start needs to connect: the chaincode name, the peer address and
// the TLS material, read from the settings and the command line.
#pragma once

#include <optional>
#include <string>

#include "shim/result.h"
#include "tls_material.h"

namespace shim {

struct HostConfig {
  std::string chaincode_name;
  std::string peer_address;
  std::optional<TlsMaterial> tls;  // set when TLS is on
};

// Sets up logging (the host library's and the connection layer's), then
// reads the settings and the command line, in this order: the chaincode
// name, the TLS material, the command line, the peer address. A failure is a
// host start failure text; a bad command line (status 2) or a missing peer
// address (status 1) ends the process without returning.
Result<HostConfig> LoadHostConfig(int argc, char** argv);

}  // namespace shim
