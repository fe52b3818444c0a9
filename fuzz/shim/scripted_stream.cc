/*
 * Hands queued messages to a reader and records what is written back, adding the peer callback's
 * replies to the same queue. The queue, the count of open calls and the two end flags share one
 * mutex, and writes and end signals notify after releasing it.
 */
#include "scripted_stream.h"

namespace fuzzing {

namespace {

bool IsCall(const ChaincodeMessage& message) {
  return message.type() == ChaincodeMessage::INIT ||
         message.type() == ChaincodeMessage::TRANSACTION;
}

bool IsAnswer(const ChaincodeMessage& message) {
  return message.type() == ChaincodeMessage::COMPLETED ||
         message.type() == ChaincodeMessage::ERROR;
}

}  // namespace

ScriptedStream::ScriptedStream(std::vector<ChaincodeMessage> script,
                               PeerAnswers answers)
    : incoming_(script.begin(), script.end()), answers_(std::move(answers)) {}

// An empty queue is not enough: an open call may still write a request whose reply lands in the
// queue.
bool ScriptedStream::Ended() const {
  return cancelled_ || writes_done_ || (incoming_.empty() && open_calls_ == 0);
}

bool ScriptedStream::Read(ChaincodeMessage* message) {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !incoming_.empty() || Ended(); });
  // Cancelling or finishing writes also ends reading while messages are still queued; those are
  // never delivered.
  if (incoming_.empty() || cancelled_ || writes_done_) return false;
  *message = std::move(incoming_.front());
  incoming_.pop_front();
  if (IsCall(*message)) ++open_calls_;
  return true;
}

bool ScriptedStream::Write(const ChaincodeMessage& message) {
  // Runs before the lock is taken, so concurrent writers can be inside the callback together, and
  // it runs even after Cancel.
  std::vector<ChaincodeMessage> replies = answers_(message);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (cancelled_) return false;
    written_.push_back(message);
    // An answer with no call open must not push the count below zero, or Ended would miss its zero
    // test.
    if (IsAnswer(message) && open_calls_ > 0) --open_calls_;
    for (ChaincodeMessage& reply : replies) {
      incoming_.push_back(std::move(reply));
    }
  }
  changed_.notify_all();
  return true;
}

bool ScriptedStream::WritesDone() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    writes_done_ = true;
  }
  changed_.notify_all();
  return true;
}

void ScriptedStream::Cancel() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelled_ = true;
  }
  changed_.notify_all();
}

grpc::Status ScriptedStream::Finish() { return grpc::Status::OK; }

std::vector<ChaincodeMessage> ScriptedStream::Written() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return written_;
}

}  // namespace fuzzing
