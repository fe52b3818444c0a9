// The contract object the host library serves: Init answers every INIT with
// the same success, Invoke routes each transaction by its function name. It
// holds nothing, so concurrent calls share it freely.
#pragma once

#include "shim/chaincode.h"
#include "shim/response.h"
#include "shim/stub.h"

namespace vantrel {

class Vantrel final : public shim::Chaincode {
 public:
  shim::Response Init(shim::Stub& stub) override;
  shim::Response Invoke(shim::Stub& stub) override;
};

}  // namespace vantrel
