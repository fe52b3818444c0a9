// The chaincode stream: the Register call on the peer connection, read by the
// receive loop and written by the send queue's writer thread only.
#pragma once

#include <grpcpp/grpcpp.h>

#include <memory>
#include <string>

#include "chaincode_shim.grpc.pb.h"
#include "message_stream.h"
#include "shim/result.h"

namespace shim {

class ChaincodeStream : public MessageStream {
 public:
  // Fails with "error chatting with leader at address=%s" and the cause.
  static Result<std::shared_ptr<ChaincodeStream>> Open(
      std::shared_ptr<grpc::Channel> channel, const std::string& address);

  bool Read(protos::ChaincodeMessage* message) override;
  bool Write(const protos::ChaincodeMessage& message) override;
  bool WritesDone() override;
  void Cancel() override;
  grpc::Status Finish() override;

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
