/*
 * Runs one chaincode stream with two kinds of threads. The thread in Serve reads messages and
 * alone changes the state, while calls run on worker threads and post their answers to the shared
 * send queue. Register comes first, since the state leaves kCreated only when the peer answers
 * REGISTERED. Serving ends in one of the EndAfter methods, which stop the recording of failures,
 * shut the queue, end the waiting requests and finish the stream. A worker whose send fails cannot
 * end serving itself: it records the failure and cancels the stream, which wakes the reader.
 */
#include "handler.h"

#include <chrono>

#include "call_task.h"
#include "call_workers.h"
#include "logging.h"
#include "registration.h"
#include "rpc_status.h"
#include "txid.h"
#include "watchdog.h"

namespace shim {

namespace {

using protos::ChaincodeMessage;

// How long closing the stream may wait for the peer before the call is
// cancelled.
constexpr std::chrono::milliseconds kCloseBound{2000};

// The ERROR payload of a call for which no thread could be started.
constexpr std::string_view kNoCallThread = "no thread to run the call";

// The threads of every handler's calls; they outlive the handlers, as
// abandoned calls may.
CallWorkers& CallThreads() {
  // Never deleted, so no destructor runs at process exit while call threads may still be working.
  static CallWorkers* const workers = new CallWorkers();
  return *workers;
}

}  // namespace

// The parameter is moved into stream_, so the queue is built from the member. The members'
// declaration order matters: stream_ comes before sends_, and link_ comes after the queue and the
// requests it shares.
Handler::Handler(Chaincode& chaincode, std::shared_ptr<MessageStream> stream)
    : chaincode_(chaincode),
      stream_(std::move(stream)),
      sends_(std::make_shared<SendQueue>(stream_)),
      pending_(std::make_shared<PendingRequests>()),
      link_(std::make_shared<PeerLink>(sends_, pending_)) {}

Result<void> Handler::Register(const std::string& chaincode_name) {
  auto id = EncodeChaincodeId(chaincode_name);
  if (!id) {
    return Fail(
        "error marshalling chaincodeID during chaincode registration: " +
        id.error());
  }
  ChaincodeMessage message;
  message.set_type(ChaincodeMessage::REGISTER);
  message.set_payload(std::move(*id));
  if (!sends_->Send(std::move(message))) return EndAfterRegisterFailed();
  return {};
}

Result<void> Handler::Serve() {
  ChaincodeMessage message;
  while (stream_->Read(&message)) {
    if (auto cause = Handle(message)) return EndAfterFault(*cause, message);
    message.Clear();
  }
  return EndAfterStreamClosed();
}

std::optional<std::string> Handler::Handle(const ChaincodeMessage& message) {
  // Echoed back in every state and without changing it, so this check stands before the state
  // switch.
  if (message.type() == ChaincodeMessage::KEEPALIVE) {
    sends_->Post(message);
    return std::nullopt;
  }
  // Each of the first two states takes exactly one type and moves on. READY while still created,
  // or a second REGISTERED once ready, reaches the failure text below and ends serving.
  switch (state_) {
    case HandlerState::kCreated:
      if (message.type() == ChaincodeMessage::REGISTERED) {
        state_ = HandlerState::kEstablished;
        return std::nullopt;
      }
      break;
    case HandlerState::kEstablished:
      if (message.type() == ChaincodeMessage::READY) {
        state_ = HandlerState::kReady;
        return std::nullopt;
      }
      break;
    case HandlerState::kReady:
      return HandleReady(message);
  }
  return CannotHandleText(message, state_);
}

std::optional<std::string> Handler::HandleReady(
    const ChaincodeMessage& message) {
  switch (message.type()) {
    case ChaincodeMessage::INIT:
    case ChaincodeMessage::TRANSACTION:
      StartCall(message);
      return std::nullopt;
    case ChaincodeMessage::RESPONSE:
      // A RESPONSE that no request waits for ends serving, whereas an ERROR in the same position
      // is only logged and dropped.
      if (pending_->Deliver(message)) return std::nullopt;
      return "[" + ShortTxid(message.txid()) + "] sendChannel does not exist";
    case ChaincodeMessage::ERROR:
      if (!pending_->Deliver(message)) {
        ShimLogger().Log(LogLevel::kError, "handleReady",
                         "[" + ShortTxid(message.txid()) +
                             "] ERROR message for no waiting request dropped");
      }
      return std::nullopt;
    default:
      return CannotHandleText(message, state_);
  }
}

void Handler::StartCall(ChaincodeMessage message) {
  // Shared because std::function needs a callable it can copy, and because the failure path below
  // still reads the call after the task was handed over.
  auto call = std::make_shared<const ChaincodeMessage>(std::move(message));
  // Holding self keeps the handler and its queue alive until the call ends, even if Serve has
  // returned by then. The contract is held by reference only, so it must outlive such calls too.
  auto run = [self = shared_from_this(), call] {
    self->SendAnswer(CarryCall(*call, self->chaincode_, self->link_));
  };
  if (CallThreads().Start(run)) return;
  // Running the call here instead would stall the receive loop, the only
  // path by which its state answers can arrive.
  ShimLogger().Log(LogLevel::kError, "handleReady",
                   "[" + ShortTxid(call->txid()) +
                       "] no thread to run the call. Sending ERROR");
  ChaincodeMessage error;
  error.set_type(ChaincodeMessage::ERROR);
  error.set_payload(std::string(kNoCallThread));
  error.set_txid(call->txid());
  error.set_channel_id(call->channel_id());
  SendAnswer(std::move(error));
}

void Handler::SendAnswer(ChaincodeMessage answer) {
  sends_->Post(std::move(answer), [self = shared_from_this()] {
    self->EndServing("error sending: " + std::string(kStreamClosed));
  });
}

void Handler::EndServing(std::string failure) {
  {
    std::lock_guard<std::mutex> lock(end_mutex_);
    // The first failure wins. Once serving has stopped, a late one neither changes the result nor
    // cancels the stream.
    if (stopped_ || end_failure_) return;
    end_failure_ = std::move(failure);
  }
  // Makes the blocked Read in Serve return false, which leads to EndAfterStreamClosed and the
  // failure recorded above.
  stream_->Cancel();
}

std::optional<std::string> Handler::StopServing() {
  std::lock_guard<std::mutex> lock(end_mutex_);
  stopped_ = true;
  return end_failure_;
}

Result<void> Handler::EndAfterStreamClosed() {
  const std::optional<std::string> recorded = StopServing();
  Watchdog bound(kCloseBound, [this] { stream_->Cancel(); });
  sends_->Shutdown(false);
  // The receive loop is over, so no answer can reach the requests that still wait.
  pending_->EndAll();
  const grpc::Status status = stream_->Finish();
  // The recorded failure goes first, because the stream's status would then only tell of the
  // cancel that followed it.
  if (recorded) return Fail(*recorded);
  // Even an orderly close by the peer is a failure to the host; Serve has no successful end.
  if (status.ok()) return Fail("received EOF, ending chaincode stream: EOF");
  return Fail("receive failed: " + RpcStatusText(status));
}

Result<void> Handler::EndAfterFault(const std::string& cause,
                                    const ChaincodeMessage& message) {
  StopServing();
  // Stays in scope until the return, so one bound covers sending the ERROR, draining the stream
  // and finishing it together.
  Watchdog bound(kCloseBound, [this] { stream_->Cancel(); });
  ChaincodeMessage error;
  error.set_type(ChaincodeMessage::ERROR);
  error.set_payload(cause);
  error.set_txid(message.txid());
  error.set_channel_id(message.channel_id());
  if (auto sent = sends_->Send(std::move(error)); !sent) {
    ShimLogger().Log(LogLevel::kError, "handleMessage",
                     "could not send the ERROR message: " + sent.error());
  }
  sends_->Shutdown(true);
  pending_->EndAll();
  ChaincodeMessage ignored;
  // Discards what the peer still sends, since gRPC's Finish expects all incoming messages to have
  // been read. If the peer keeps the stream open, the watchdog's cancel ends this loop.
  while (stream_->Read(&ignored)) {
  }
  stream_->Finish();
  return Fail("error handling message: " + cause);
}

Result<void> Handler::EndAfterRegisterFailed() {
  StopServing();
  Watchdog bound(kCloseBound, [this] { stream_->Cancel(); });
  sends_->Shutdown(false);
  pending_->EndAll();
  // A failed write does not say why; the cause comes from the final status of the call.
  const grpc::Status status = stream_->Finish();
  return Fail("error sending chaincode REGISTER: " + RpcStatusText(status));
}

}  // namespace shim
