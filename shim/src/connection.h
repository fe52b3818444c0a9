// The connection to the peer: a gRPC channel, TLS with the client's key pair
// and trust roots when configured, connected within 3 seconds.
#pragma once

#include <grpcpp/grpcpp.h>

#include <memory>

#include "host_config.h"
#include "shim/result.h"

namespace shim {

// Fails with "error trying to connect to local peer" and the cause.
Result<std::shared_ptr<grpc::Channel>> ConnectToPeer(const HostConfig& config);

}  // namespace shim
