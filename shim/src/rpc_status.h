// The RPC layer's failure text for a finished call, as host start failures
// carry it: "rpc error: code = <Code> desc = <message>".
#pragma once

#include <grpcpp/grpcpp.h>

#include <string>

namespace shim {

std::string RpcStatusText(const grpc::Status& status);

}  // namespace shim
