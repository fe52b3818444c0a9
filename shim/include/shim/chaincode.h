// The contract a chaincode process serves: Init for the peer's INIT messages,
// Invoke for its TRANSACTION messages. Calls may run at the same time.
#pragma once

#include "shim/response.h"
#include "shim/stub.h"

namespace shim {

class Chaincode {
 public:
  virtual ~Chaincode() = default;
  virtual Response Init(Stub& stub) = 0;
  virtual Response Invoke(Stub& stub) = 0;
};

}  // namespace shim
