#include "peer_link.h"

namespace shim {

PeerLink::PeerLink(std::shared_ptr<SendQueue> sends,
                   std::shared_ptr<PendingRequests> pending)
    : sends_(std::move(sends)), pending_(std::move(pending)) {}

Result<protos::ChaincodeMessage> PeerLink::Exchange(
    protos::ChaincodeMessage request, const SendFailureText& send_failure) {
  auto pending = pending_->Open(request.channel_id(), request.txid());
  if (!pending) return Fail(pending.error());
  // Not waiting for the write: a request that is not written is woken
  // without an answer, which fails it just as a refused send would.
  sends_->Post(std::move(request),
               [pending_requests = pending_, key = pending->key] {
                 pending_requests->Abandon(key);
               });
  std::optional<protos::ChaincodeMessage> answer = pending->answer.get();
  if (!answer) return Fail(send_failure(kStreamClosed));
  return std::move(*answer);
}

}  // namespace shim
