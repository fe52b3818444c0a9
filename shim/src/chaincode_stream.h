// The chaincode stream: the Register call on the peer connection, read by the
// receive loop and written by the send queue's writer thread only.
#pragma once

#include <grpcpp/grpcpp.h>

#include <memory>
#include <string>

#include "chaincode_shim.grpc.pb.h"
#include "send_queue.h"
#include "shim/result.h"

namespace shim {

class ChaincodeStream : public StreamWriter {
 public:
  // Fails with "error chatting with leader at address=%s" and the cause.
  static Result<std::shared_ptr<ChaincodeStream>> Open(
      std::shared_ptr<grpc::Channel> channel, const std::string& address);

  bool Read(protos::ChaincodeMessage* message);
  bool Write(const protos::ChaincodeMessage& message) override;
  bool WritesDone() override;
  // Ends the call from this side; blocked reads and writes return at once.
  void Cancel();
  // The call's status. Reads must be over and the writer stopped.
  grpc::Status Finish();

 private:
  ChaincodeStream(std::shared_ptr<grpc::Channel> channel);

  std::shared_ptr<grpc::Channel> channel_;
  std::unique_ptr<protos::ChaincodeSupport::Stub> service_;
  grpc::ClientContext context_;
  std::unique_ptr<grpc::ClientReaderWriter<protos::ChaincodeMessage,
                                           protos::ChaincodeMessage>>
      call_;
};

}  // namespace shim
