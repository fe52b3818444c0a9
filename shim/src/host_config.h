// What host start needs to connect: the chaincode name, the peer address and
// the TLS material, read from the settings and the command line.
#pragma once

#include <optional>
#include <string>

#include "shim/result.h"

namespace shim {

struct TlsMaterial {
  std::string client_key_pem;
  std::string client_cert_pem;
  std::string root_certs_pem;
};

struct HostConfig {
  std::string chaincode_name;
  std::string peer_address;
  std::optional<TlsMaterial> tls;  // set when TLS is on
};

// Sets up logging, then reads the settings and the command line. A failure
// is a host start failure text; a bad command line or a missing peer
// address ends the process (status 2 or 1) without returning.
Result<HostConfig> LoadHostConfig(int argc, char** argv);

}  // namespace shim
