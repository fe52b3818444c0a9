// The calls a load run sends and the world state it starts from: one
// TRANSACTION template per call of a pool (each with a signed proposal, as a
// peer sends it) and the records a transfer-list query reads.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "chaincode_shim.pb.h"
#include "load_peer.h"

namespace load {

// The function names the driver knows.
inline constexpr const char* kFunctions[] = {
    "testCheck", "addInvoiceInfo", "addUseInfo", "searchTransferList"};

// A TRANSACTION for these arguments, without txid.
protos::ChaincodeMessage MakeTransaction(const std::vector<std::string>& args);

// A pool of distinct calls of the function (distinct invoice numbers, chip
// serial numbers...).
std::vector<protos::ChaincodeMessage> CallPool(const std::string& function);

// Stores the invoice that the pool's "searchTransferList" calls ask for, its
// business record and `uses` chip uses under its lno. Gives the bytes of the
// stored chip-use values.
std::size_t StoreTransferList(LoadPeer& peer, std::size_t uses);

}  // namespace load
