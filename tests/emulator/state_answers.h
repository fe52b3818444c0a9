// How the emulated peer answers a chaincode's state requests from its world
// state: the RESPONSE (or ERROR) for GET_STATE, PUT_STATE, DEL_STATE and the
// range requests.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "chaincode_shim.pb.h"
#include "world_state.h"

namespace emulator {

// True for every message type by which a chaincode asks the peer something.
bool IsStateRequest(int type);

// The answer to a served request; nullopt when the type is not served.
// name_space is the chaincode name written into each range entry.
std::optional<protos::ChaincodeMessage> AnswerStateRequest(
    const protos::ChaincodeMessage& request, WorldState& state,
    std::size_t batch_size, const std::string& name_space);

}  // namespace emulator
