/*
 * Forms the text that reports a message arriving in a state that does not take it.
 */
#include "handler_state.h"

namespace shim {

std::string_view StateName(HandlerState state) {
  switch (state) {
    case HandlerState::kCreated:
      return "created";
    case HandlerState::kEstablished:
      return "established";
    case HandlerState::kReady:
      return "ready";
  }
  return "unknown";
}

std::string MessageTypeName(int type) {
  // The peer may send a number this build has no name for, and Type_Name would give an empty
  // string for it.
  if (protos::ChaincodeMessage::Type_IsValid(type)) {
    return protos::ChaincodeMessage::Type_Name(
        static_cast<protos::ChaincodeMessage::Type>(type));
  }
  return std::to_string(type);
}

std::string CannotHandleText(const protos::ChaincodeMessage& message,
                             HandlerState state) {
  // Gives the payload's size but not its content, as this text also travels to the peer in an
  // ERROR message.
  return "[" + message.txid() + "] Chaincode handler cannot handle message (" +
         MessageTypeName(message.type()) + ") with payload size (" +
         std::to_string(message.payload().size()) +
         ") while in state: " + std::string(StateName(state));
}

}  // namespace shim
