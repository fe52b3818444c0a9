// The handler's states while serving: "created" until REGISTERED, then
// "established" until READY, then "ready". Each state takes only some
// messages; any other ends serving with the text built here.
#pragma once

#include <string>
#include <string_view>

#include "chaincode_shim.pb.h"

namespace shim {

enum class HandlerState { kCreated, kEstablished, kReady };

std::string_view StateName(HandlerState state);

// The message type's name, or its number in decimal when it has none.
std::string MessageTypeName(int type);

// "[txid] Chaincode handler cannot handle message (TYPE) with payload size
// (N) while in state: STATE".
std::string CannotHandleText(const protos::ChaincodeMessage& message,
                             HandlerState state);

}  // namespace shim
