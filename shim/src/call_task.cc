/*
 * Turns one call message into the single message that answers it. CarryCall decodes the input
 * through PrepareCall, moves it into a stub, runs the contract on that stub and lets AnswerFor
 * form the reply. A step that fails yields an ERROR answer rather than an error result, so the
 * caller just sends whatever comes back.
 */
#include "call_task.h"

#include "host_stub.h"
#include "logging.h"
#include "response_codec.h"
#include "txid.h"
#include "wire_decode.h"

namespace shim {

namespace {

using protos::ChaincodeMessage;

// Init answers of this status or above go to the peer as ERROR.
constexpr int32_t kInitErrorThreshold = 500;

enum class CallKind { kInit, kTransaction };

// Copies the txid and channel id from the call, which ties the answer to the call it belongs to.
ChaincodeMessage Answer(const ChaincodeMessage& call,
                        ChaincodeMessage::Type type, std::string payload) {
  ChaincodeMessage answer;
  answer.set_type(type);
  answer.set_payload(std::move(payload));
  answer.set_txid(call.txid());
  answer.set_channel_id(call.channel_id());
  return answer;
}

void LogSendingError(const ChaincodeMessage& call, std::string_view function,
                     std::string_view what) {
  ShimLogger().Log(LogLevel::kError, function,
                   "[" + ShortTxid(call.txid()) + "] " + std::string(what) +
                       ". Sending ERROR");
}

// The log line of an ERROR answer after the input was decoded.
void LogFailedCall(const ChaincodeMessage& call, CallKind kind) {
  if (kind == CallKind::kInit) {
    LogSendingError(call, "handleInit", "Init get error response");
  } else {
    LogSendingError(call, "handleTransaction", "Transaction execution failed");
  }
}

// Logs before it fails, so the caller only has to pass the error text on; the contract does not
// run after a failure here.
Result<CallInput> PrepareCall(const ChaincodeMessage& call, CallKind kind) {
  auto input = DecodeRecord<protos::ChaincodeInput>(call.payload());
  if (!input) {
    LogSendingError(
        call, kind == CallKind::kInit ? "handleInit" : "handleTransaction",
        "Incorrect payload format");
    return Fail(input.error());
  }
  CallInput prepared{call.channel_id(), call.txid(), std::move(*input), {}};
  // A call without a proposal still runs, with the proposal left as initialized above.
  if (call.has_proposal()) {
    auto parts = ReadSignedProposal(call.proposal());
    if (!parts) {
      LogFailedCall(call, kind);
      return Fail(parts.error());
    }
    prepared.proposal = std::move(*parts);
  }
  return prepared;
}

// Judges the status of Init only. An Init status of 500 gives ERROR carrying just the response's
// message, while 499, or a transaction that answers 500, is encoded whole and sent as COMPLETED.
ChaincodeMessage AnswerFor(const ChaincodeMessage& call, CallKind kind,
                           const Response& response) {
  if (kind == CallKind::kInit && response.status >= kInitErrorThreshold) {
    LogFailedCall(call, kind);
    return Answer(call, ChaincodeMessage::ERROR, response.message);
  }
  auto encoded = EncodeResponse(response);
  if (!encoded) {
    LogFailedCall(call, kind);
    return Answer(call, ChaincodeMessage::ERROR, encoded.error());
  }
  return Answer(call, ChaincodeMessage::COMPLETED, std::move(*encoded));
}

}  // namespace

ChaincodeMessage CarryCall(const ChaincodeMessage& call, Chaincode& chaincode,
                           std::shared_ptr<PeerLink> link) {
  // Every type but INIT counts as a transaction, so callers must pass only these two types, as
  // Handler::HandleReady does.
  const CallKind kind = call.type() == ChaincodeMessage::INIT
                            ? CallKind::kInit
                            : CallKind::kTransaction;
  auto prepared = PrepareCall(call, kind);
  if (!prepared) return Answer(call, ChaincodeMessage::ERROR, prepared.error());
  HostStub stub(std::move(*prepared), std::move(link));
  const Response response =
      kind == CallKind::kInit ? chaincode.Init(stub) : chaincode.Invoke(stub);
  return AnswerFor(call, kind, response);
}

}  // namespace shim
