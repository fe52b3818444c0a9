/*
 * Forwards the stream operations to one gRPC call that reads and writes. Only Open creates that
 * call; the constructor leaves call_ null, so the other methods need a stream that Open returned.
 */
#include "chaincode_stream.h"

namespace shim {

ChaincodeStream::ChaincodeStream(std::shared_ptr<grpc::Channel> channel)
    : channel_(std::move(channel)),
      service_(protos::ChaincodeSupport::NewStub(channel_)) {}

Result<std::shared_ptr<ChaincodeStream>> ChaincodeStream::Open(
    std::shared_ptr<grpc::Channel> channel, const std::string& address) {
  // The constructor is private, so std::make_shared could not reach it.
  std::shared_ptr<ChaincodeStream> stream(
      new ChaincodeStream(std::move(channel)));
  stream->call_ = stream->service_->Register(&stream->context_);
  if (stream->call_ == nullptr) {
    return Fail("error chatting with leader at address=" + address +
                ": the Register stream could not be opened");
  }
  return stream;
}

bool ChaincodeStream::Read(protos::ChaincodeMessage* message) {
  return call_->Read(message);
}

bool ChaincodeStream::Write(const protos::ChaincodeMessage& message) {
  return call_->Write(message);
}

bool ChaincodeStream::WritesDone() { return call_->WritesDone(); }

// Goes through the context, so another thread can cancel while Read or Write is blocked; the
// blocked operation then returns false.
void ChaincodeStream::Cancel() { context_.TryCancel(); }

grpc::Status ChaincodeStream::Finish() { return call_->Finish(); }

}  // namespace shim
