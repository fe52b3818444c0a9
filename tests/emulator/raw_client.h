// A bare chaincode-side client for the emulator's own tests: opens the
// Register stream, writes messages, and reads on a thread of its own so that
// every wait has a time limit.
#pragma once

#include <grpcpp/grpcpp.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "chaincode.pb.h"
#include "chaincode_shim.grpc.pb.h"
#include "peer_emulator.h"

namespace emulator {

class RawClient {
 public:
  explicit RawClient(const std::string& address,
                     std::shared_ptr<grpc::ChannelCredentials> credentials =
                         grpc::InsecureChannelCredentials())
      : channel_(grpc::CreateCustomChannel(address, credentials, Arguments())),
        stub_(protos::ChaincodeSupport::NewStub(channel_)),
        stream_(stub_->Register(&context_)),
        reader_([this] { ReadAll(); }) {}

  ~RawClient() {
    context_.TryCancel();
    reader_.join();
  }

  bool Write(const ChaincodeMessage& message) {
    return stream_->Write(message);
  }

  // Sends REGISTER with this chaincode name.
  bool Register(const std::string& name = "vantrel:1.0") {
    protos::ChaincodeID id;
    id.set_name(name);
    return Write(MakeMessage(ChaincodeMessage::REGISTER, "",
                             id.SerializeAsString(), ""));
  }

  // The next message from the peer; nullopt on time-out or end of stream.
  std::optional<ChaincodeMessage> Read(
      std::chrono::milliseconds wait = kDefaultWait) {
    std::unique_lock lock(mu_);
    changed_.wait_for(lock, wait, [&] { return !inbox_.empty() || ended_; });
    if (inbox_.empty()) return std::nullopt;
    ChaincodeMessage message = std::move(inbox_.front());
    inbox_.pop_front();
    return message;
  }

  // Waits for the stream's end and gives its status.
  std::optional<grpc::Status> WaitForEnd(
      std::chrono::milliseconds wait = kDefaultWait) {
    std::unique_lock lock(mu_);
    if (!changed_.wait_for(lock, wait, [&] { return finished_; })) {
      return std::nullopt;
    }
    return status_;
  }

  // Sends a request and gives the peer's answer.
  std::optional<ChaincodeMessage> Ask(const ChaincodeMessage& request) {
    if (!Write(request)) return std::nullopt;
    return Read();
  }

  void WritesDone() { stream_->WritesDone(); }

 private:
  static grpc::ChannelArguments Arguments() {
    grpc::ChannelArguments arguments;
    arguments.SetMaxReceiveMessageSize(104857600);
    arguments.SetMaxSendMessageSize(104857600);
    return arguments;
  }

  void ReadAll() {
    ChaincodeMessage message;
    while (stream_->Read(&message)) {
      std::lock_guard lock(mu_);
      inbox_.push_back(message);
      changed_.notify_all();
    }
    {
      std::lock_guard lock(mu_);
      ended_ = true;
      changed_.notify_all();
    }
    grpc::Status status = stream_->Finish();
    std::lock_guard lock(mu_);
    status_ = status;
    finished_ = true;
    changed_.notify_all();
  }

  std::shared_ptr<grpc::Channel> channel_;
  std::unique_ptr<protos::ChaincodeSupport::Stub> stub_;
  grpc::ClientContext context_;
  std::unique_ptr<grpc::ClientReaderWriter<ChaincodeMessage, ChaincodeMessage>>
      stream_;
  std::mutex mu_;
  std::condition_variable changed_;
  std::deque<ChaincodeMessage> inbox_;
  bool ended_ = false;
  bool finished_ = false;
  grpc::Status status_;
  std::thread reader_;
};

}  // namespace emulator
