// A chaincode stream without gRPC for running the host library's handler in
// the test process: the test sends the peer's messages, every state request
// is answered at once from an in-memory world state, and the answers to
// calls are collected. Under ThreadSanitizer all of it is instrumented.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "message_stream.h"
#include "state_answers.h"
#include "world_state.h"

namespace faults {

using protos::ChaincodeMessage;

class MemoryPeerStream : public shim::MessageStream {
 public:
  // Queues a message for the handler to read.
  void Send(ChaincodeMessage message) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      incoming_.push_back(std::move(message));
    }
    changed_.notify_all();
  }
  // Ends the stream from the peer's side once the queued messages are read.
  void End() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
    }
    changed_.notify_all();
  }
  // The next COMPLETED or ERROR the handler wrote, waiting up to `wait`.
  std::optional<ChaincodeMessage> NextAnswer(
      std::chrono::milliseconds wait = std::chrono::seconds(30)) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!changed_.wait_for(lock, wait, [this] { return !answers_.empty(); })) {
      return std::nullopt;
    }
    ChaincodeMessage answer = std::move(answers_.front());
    answers_.pop_front();
    return answer;
  }
  void Put(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    state_.Put(key, value);
  }

  bool Read(ChaincodeMessage* message) override {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(
        lock, [this] { return !incoming_.empty() || ended_ || cancelled_; });
    if (incoming_.empty() || cancelled_) return false;
    *message = std::move(incoming_.front());
    incoming_.pop_front();
    return true;
  }
  bool Write(const ChaincodeMessage& message) override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (cancelled_) return false;
      if (emulator::IsStateRequest(message.type())) {
        auto answer = emulator::AnswerStateRequest(message, state_, kBatchSize,
                                                   "vantrel");
        if (answer) incoming_.push_back(std::move(*answer));
      } else if (message.type() == ChaincodeMessage::COMPLETED ||
                 message.type() == ChaincodeMessage::ERROR) {
        answers_.push_back(message);
      }
    }
    changed_.notify_all();
    return true;
  }
  bool WritesDone() override { return true; }
  void Cancel() override {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      cancelled_ = true;
    }
    changed_.notify_all();
  }
  grpc::Status Finish() override { return grpc::Status::OK; }

 private:
  static constexpr std::size_t kBatchSize = 3;

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<ChaincodeMessage> incoming_;
  std::deque<ChaincodeMessage> answers_;
  emulator::WorldState state_;
  bool ended_ = false;
  bool cancelled_ = false;
};

}  // namespace faults
