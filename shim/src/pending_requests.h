// Requests of running calls that wait for the peer's answer, keyed by
// channel id and transaction id. The receive loop hands each RESPONSE or
// ERROR to its waiting request; when serving ends every waiter is woken.
#pragma once

#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "chaincode_shim.pb.h"
#include "shim/result.h"

namespace shim {

using RequestKey = std::pair<std::string, std::string>;  // channel id, txid

// The answer of one request; no answer when serving ended first.
struct PendingAnswer {
  RequestKey key;
  std::future<std::optional<protos::ChaincodeMessage>> answer;
};

class PendingRequests {
 public:
  // Fails with "[%s] channel exists" while a request waits under the same
  // key. Once serving has ended the answer is ready at once, and empty.
  Result<PendingAnswer> Open(const std::string& channel_id,
                             const std::string& txid);
  // Drops a request whose message could not be sent.
  void Forget(const RequestKey& key);
  // Wakes the request waiting under key, if any, without an answer.
  void Abandon(const RequestKey& key);
  // Hands the message to the request waiting under its key; false when none
  // waits.
  bool Deliver(const protos::ChaincodeMessage& message);
  // Wakes every waiting request without an answer and refuses new ones.
  void EndAll();

 private:
  using Promise = std::promise<std::optional<protos::ChaincodeMessage>>;

  std::mutex mutex_;
  std::map<RequestKey, Promise> waiting_;
  bool ended_ = false;
};

}  // namespace shim
