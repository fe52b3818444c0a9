// One chaincode's Register stream on the emulated peer's side: reads every
// message and hands it to a listener, sends queued messages one at a time,
// and ends the stream (after the queued sends) whenever it is told to.
#pragma once

#include <grpcpp/grpcpp.h>

#include <deque>
#include <mutex>
#include <optional>

#include "chaincode_shim.pb.h"

namespace emulator {

class StreamReactor;

// Told what happens on a stream; called on gRPC's threads.
class StreamListener {
 public:
  virtual ~StreamListener() = default;
  virtual void OnMessage(StreamReactor* stream,
                         protos::ChaincodeMessage message) = 0;
  // The chaincode's side ended (half-close, failure or cancellation).
  virtual void OnReadsEnded(StreamReactor* stream) = 0;
  // Last call; the reactor is deleted right after it.
  virtual void OnStreamDone(StreamReactor* stream) = 0;
};

class StreamReactor : public grpc::ServerBidiReactor<protos::ChaincodeMessage,
                                                     protos::ChaincodeMessage> {
 public:
  explicit StreamReactor(StreamListener* listener);

  // Queues a message; false once the stream is ending.
  bool Write(const protos::ChaincodeMessage& message);
  // Finishes the stream with this status once the queued writes are done.
  void End(const grpc::Status& status);

  void OnReadDone(bool ok) override;
  void OnWriteDone(bool ok) override;
  void OnCancel() override;
  void OnDone() override;

 private:
  void FinishLocked(const grpc::Status& status);

  StreamListener* const listener_;
  std::mutex mu_;
  protos::ChaincodeMessage incoming_;
  std::deque<protos::ChaincodeMessage> outgoing_;
  bool writing_ = false;
  std::optional<grpc::Status> pending_finish_;
  bool finished_ = false;
};

// A stream refused at once with a status (a second chaincode while one is
// connected).
class RefusedStream : public grpc::ServerBidiReactor<protos::ChaincodeMessage,
                                                     protos::ChaincodeMessage> {
 public:
  explicit RefusedStream(const grpc::Status& status) { Finish(status); }
  void OnDone() override { delete this; }
};

}  // namespace emulator
