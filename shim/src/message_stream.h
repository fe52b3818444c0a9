// The chaincode stream as the handler uses it: the peer's messages are read
// here, written through the send queue, and the call is cancelled and
// finished here. The gRPC Register call is the one the host serves.
#pragma once

#include <grpcpp/support/status.h>

#include "chaincode_shim.pb.h"
#include "send_queue.h"

namespace shim {

class MessageStream : public StreamWriter {
 public:
  // The next message; false once the stream has ended or failed.
  virtual bool Read(protos::ChaincodeMessage* message) = 0;
  // Ends the call from this side; blocked reads and writes return at once.
  virtual void Cancel() = 0;
  // The call's status. Reads must be over and the writer stopped.
  virtual grpc::Status Finish() = 0;
};

}  // namespace shim
