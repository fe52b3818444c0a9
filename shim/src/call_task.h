// Carrying one INIT or TRANSACTION call: decode its input, read its signed
// proposal, run the contract on a fresh stub and form the answer message
// (COMPLETED with the encoded Response, or ERROR with a failure text).
#pragma once

#include <memory>

#include "chaincode_shim.pb.h"
#include "peer_link.h"
#include "shim/chaincode.h"

namespace shim {

protos::ChaincodeMessage CarryCall(const protos::ChaincodeMessage& call,
                                   Chaincode& chaincode,
                                   std::shared_ptr<PeerLink> link);

}  // namespace shim
