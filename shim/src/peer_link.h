// How a call's stub talks to the peer: send one request and wait, without a
// time limit, for the RESPONSE or ERROR the peer gives to its channel and
// transaction.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "chaincode_shim.pb.h"
#include "pending_requests.h"
#include "send_queue.h"

namespace shim {

// Turns the transport's cause into the request's own failure text.
using SendFailureText = std::function<std::string(std::string_view cause)>;

class PeerLink {
 public:
  PeerLink(std::shared_ptr<SendQueue> sends,
           std::shared_ptr<PendingRequests> pending);

  // The peer's answer (RESPONSE or ERROR). A request that cannot be sent, or
  // that serving leaves unanswered, fails with send_failure's text.
  Result<protos::ChaincodeMessage> Exchange(
      protos::ChaincodeMessage request, const SendFailureText& send_failure);

 private:
  std::shared_ptr<SendQueue> sends_;
  std::shared_ptr<PendingRequests> pending_;
};

}  // namespace shim
