// The handler serves one chaincode stream: the receive loop takes the peer's
// messages one after another, moves through the handler states, starts a
// task for each INIT and TRANSACTION and hands answers to waiting requests.
// Serving ends with the failure that host start returns.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "handler_state.h"
#include "message_stream.h"
#include "peer_link.h"
#include "pending_requests.h"
#include "send_queue.h"
#include "shim/chaincode.h"

namespace shim {

class Handler : public std::enable_shared_from_this<Handler> {
 public:
  Handler(Chaincode& chaincode, std::shared_ptr<MessageStream> stream);

  // Sends REGISTER with the chaincode name.
  Result<void> Register(const std::string& chaincode_name);
  // Runs the receive loop; returns only with the failure that ended it.
  Result<void> Serve();

 private:
  // The cause of a message this handler cannot take, if any.
  std::optional<std::string> Handle(const protos::ChaincodeMessage& message);
  std::optional<std::string> HandleReady(
      const protos::ChaincodeMessage& message);
  void StartCall(protos::ChaincodeMessage call);
  void SendAnswer(protos::ChaincodeMessage answer);

  // Called from a task: records the failure and wakes the receive loop.
  void EndServing(std::string failure);
  // Marks serving as over; gives the failure a task recorded, if any.
  std::optional<std::string> StopServing();

  Result<void> EndAfterStreamClosed();
  Result<void> EndAfterFault(const std::string& cause,
                             const protos::ChaincodeMessage& message);
  Result<void> EndAfterRegisterFailed();

  Chaincode& chaincode_;
  std::shared_ptr<MessageStream> stream_;
  std::shared_ptr<SendQueue> sends_;
  std::shared_ptr<PendingRequests> pending_;
  std::shared_ptr<PeerLink> link_;
  HandlerState state_ = HandlerState::kCreated;  // receive loop only

  std::mutex end_mutex_;
  bool stopped_ = false;
  std::optional<std::string> end_failure_;
};

}  // namespace shim
