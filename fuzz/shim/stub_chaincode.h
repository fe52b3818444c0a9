// The chaincode the handler fuzzer serves: Invoke performs the stub operation
// its function name selects on whatever parameters it got, so every path of
// the stub can be reached from a fuzzed TRANSACTION without ever throwing.
//   get KEY / put KEY VALUE / key TYPE ATTR... / range TYPE ATTR...
//   fail MESSAGE (an error response); anything else: an error response
//   naming the function. Init answers "init", or fails like Invoke's "fail".
#pragma once

#include "shim/chaincode.h"

namespace fuzzing {

class StubChaincode : public shim::Chaincode {
 public:
  shim::Response Init(shim::Stub& stub) override;
  shim::Response Invoke(shim::Stub& stub) override;
};

}  // namespace fuzzing
