#include "peer_link.h"

namespace shim {

PeerLink::PeerLink(std::shared_ptr<SendQueue> sends,
                   std::shared_ptr<PendingRequests> pending)
    : sends_(std::move(sends)), pending_(std::move(pending)) {}

Result<protos::ChaincodeMessage> PeerLink::Exchange(
    protos::ChaincodeMessage request, const SendFailureText& send_failure) {
  auto pending = pending_->Open(request.channel_id(), request.txid());
  if (!pending) return Fail(pending.error());
  if (auto sent = sends_->Send(std::move(request)); !sent) {
    pending_->Forget(pending->key);
    return Fail(send_failure(sent.error()));
  }
  std::optional<protos::ChaincodeMessage> answer = pending->answer.get();
  if (!answer) return Fail(send_failure(kStreamClosed));
  return std::move(*answer);
}

}  // namespace shim
