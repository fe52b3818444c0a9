// A peer stand-in without gRPC for the stub's requests: every message the
// send queue writes is recorded and answered at once by a test's function.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "chaincode_shim.pb.h"
#include "host_stub.h"
#include "peer_link.h"
#include "pending_requests.h"
#include "send_queue.h"

namespace shim_test {

using protos::ChaincodeMessage;

// The answer to a request; nullopt leaves it waiting.
using Answerer =
    std::function<std::optional<ChaincodeMessage>(const ChaincodeMessage&)>;

// Takes the place of the real stream under the send queue and closes the loop in memory. Write
// records a message, asks the test's function for an answer and hands it to the shared
// PendingRequests before returning, all on the writing thread.
class FakePeerWriter : public shim::StreamWriter {
 public:
  explicit FakePeerWriter(std::shared_ptr<shim::PendingRequests> pending)
      : pending_(std::move(pending)) {}

  bool Write(const ChaincodeMessage& message) override {
    // The function is copied out under the lock but run without it, so it may call Requests() or
    // SetAnswerer() itself without deadlocking. The shared pointer keeps it alive if it is
    // replaced during the call.
    std::shared_ptr<Answerer> answerer;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // A failed write is neither recorded nor answered.
      if (fail_writes_) return false;
      requests_.push_back(message);
      answerer = answerer_;
    }
    if (answerer) {
      if (auto answer = (*answerer)(message)) pending_->Deliver(*answer);
    }
    return true;
  }
  bool WritesDone() override { return true; }

  void SetAnswerer(Answerer answerer) {
    std::lock_guard<std::mutex> lock(mutex_);
    answerer_ = std::make_shared<Answerer>(std::move(answerer));
  }
  // Affects all later writes, as nothing resets the flag.
  void FailWrites() {
    std::lock_guard<std::mutex> lock(mutex_);
    fail_writes_ = true;
  }
  std::vector<ChaincodeMessage> Requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }

 private:
  std::shared_ptr<shim::PendingRequests> pending_;
  std::mutex mutex_;
  std::shared_ptr<Answerer> answerer_;  // one function, kept between calls
  bool fail_writes_ = false;
  std::vector<ChaincodeMessage> requests_;
};

// Copies the request's txid and channel so that the answer belongs to the same call; nullopt
// leaves the payload unset.
inline ChaincodeMessage AnswerTo(const ChaincodeMessage& request,
                                 ChaincodeMessage::Type type,
                                 std::optional<std::string> payload) {
  ChaincodeMessage answer;
  answer.set_type(type);
  answer.set_txid(request.txid());
  answer.set_channel_id(request.channel_id());
  if (payload) answer.set_payload(*payload);
  return answer;
}

// One call's stub wired to the fake peer.
struct FakeCall {
  static constexpr const char* kChannel = "testchannel";
  static constexpr const char* kTxid = "0123456789abcdef";

  // Members are initialized in the order declared, and each one below uses those above it, so the
  // order must stay. The writer and the link have to share this one object, or answers would never
  // reach the request that waits for them.
  std::shared_ptr<shim::PendingRequests> pending =
      std::make_shared<shim::PendingRequests>();
  std::shared_ptr<FakePeerWriter> peer =
      std::make_shared<FakePeerWriter>(pending);
  std::shared_ptr<shim::SendQueue> sends =
      std::make_shared<shim::SendQueue>(peer);
  std::shared_ptr<shim::PeerLink> link =
      std::make_shared<shim::PeerLink>(sends, pending);
  shim::HostStub stub{shim::CallInput{kChannel, kTxid, {}, {}}, link};
};

}  // namespace shim_test
