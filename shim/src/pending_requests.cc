/*
 * Matches answers to waiting requests through a map of promises guarded by one mutex. Open
 * registers a promise and returns its future; Deliver, Abandon or EndAll takes the promise out of
 * the map and completes it.
 */
#include "pending_requests.h"

namespace shim {

namespace {

std::string ChannelExistsText(const RequestKey& key) {
  // Channel id and txid are joined before the cut: "ch1" and "abcdef12" give "[ch1abcde] channel
  // exists".
  const std::string joined = key.first + key.second;
  return "[" + joined.substr(0, 8) + "] channel exists";
}

}  // namespace

Result<PendingAnswer> PendingRequests::Open(const std::string& channel_id,
                                            const std::string& txid) {
  RequestKey key{channel_id, txid};
  Promise promise;
  PendingAnswer pending{key, promise.get_future()};
  std::lock_guard<std::mutex> lock(mutex_);
  if (ended_) {
    promise.set_value(std::nullopt);
    return pending;
  }
  if (waiting_.contains(key)) return Fail(ChannelExistsText(key));
  waiting_.emplace(std::move(key), std::move(promise));
  return pending;
}

void PendingRequests::Forget(const RequestKey& key) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Destroys the promise without a value, so a future still held would throw broken_promise from
  // get().
  waiting_.erase(key);
}

void PendingRequests::Abandon(const RequestKey& key) {
  Promise promise;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = waiting_.find(key);
    if (found == waiting_.end()) return;
    promise = std::move(found->second);
    waiting_.erase(found);
  }
  // Completed outside the lock, so the woken thread can use this object at once. Having left the
  // map, the promise cannot be completed twice.
  promise.set_value(std::nullopt);
}

bool PendingRequests::Deliver(const protos::ChaincodeMessage& message) {
  Promise promise;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found =
        waiting_.find(RequestKey{message.channel_id(), message.txid()});
    if (found == waiting_.end()) return false;
    promise = std::move(found->second);
    waiting_.erase(found);
  }
  promise.set_value(message);
  return true;
}

void PendingRequests::EndAll() {
  std::map<RequestKey, Promise> woken;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the same lock as the swap, so no request can slip in between and wait forever.
    ended_ = true;
    woken.swap(waiting_);
  }
  for (auto& [key, promise] : woken) promise.set_value(std::nullopt);
}

}  // namespace shim
