/*
 * Turns a chaincode's stub calls into exchanges with the peer. GetState and PutState encode their
 * own payload, let Request add the transaction and channel ids, and pass the answer through
 * RequireResponse, which turns an error answer into a failure. A partial composite key query
 * instead works out its key range and leaves the exchanges to StartRangeScan.
 */
#include "host_stub.h"
#include "range_iterator.h"
#include "shim/composite_key.h"
#include "txid.h"

namespace shim {

namespace {

using protos::ChaincodeMessage;

constexpr std::string_view kEmptyKey = "key must not be an empty string";

// RESPONSE gives the answer's payload; ERROR fails with it.
Result<ChaincodeMessage> RequireResponse(Result<ChaincodeMessage> answer) {
  if (!answer) return answer;
  if (answer->type() != ChaincodeMessage::RESPONSE) {
    return Fail(answer->payload());
  }
  return answer;
}

}  // namespace

HostStub::HostStub(CallInput call, std::shared_ptr<PeerLink> link)
    : call_(std::move(call)), link_(std::move(link)) {}

std::pair<std::string, std::vector<std::string>>
HostStub::GetFunctionAndParameters() const {
  // The first argument is the function name: "move", "a", "b" gives "move" with the parameters "a"
  // and "b". With no arguments both parts are empty.
  const auto& args = call_.input.args();
  if (args.empty()) return {};
  return {args[0], std::vector<std::string>(args.begin() + 1, args.end())};
}

ChaincodeMessage HostStub::Request(ChaincodeMessage::Type type,
                                   std::string payload) const {
  ChaincodeMessage request;
  request.set_type(type);
  request.set_payload(std::move(payload));
  request.set_txid(call_.txid);
  request.set_channel_id(call_.channel_id);
  return request;
}

Result<std::optional<std::string>> HostStub::GetState(std::string_view key) {
  protos::GetState get;
  get.set_key(std::string(key));
  const std::string short_txid = ShortTxid(call_.txid);
  // The failure text function refers to locals of this call, so it must not be used after the call
  // returns.
  auto answer = RequireResponse(link_->Exchange(
      Request(ChaincodeMessage::GET_STATE, get.SerializeAsString()),
      [&](std::string_view cause) {
        return "[" + short_txid +
               "] error sending GET_STATE: " + std::string(cause);
      }));
  if (!answer) return Fail(answer.error());
  // Tests presence, not emptiness: an absent payload gives an empty optional, while a present but
  // empty one gives an empty string.
  if (!answer->has_payload()) return std::optional<std::string>();
  return std::optional<std::string>(answer->payload());
}

Result<void> HostStub::PutState(std::string_view key, std::string_view value) {
  // Refused before anything is sent. GetState has no such check and sends an empty key on.
  if (key.empty()) return Fail(std::string(kEmptyKey));
  protos::PutState put;
  put.set_key(std::string(key));
  put.set_value(std::string(value));
  auto answer = RequireResponse(link_->Exchange(
      Request(ChaincodeMessage::PUT_STATE, put.SerializeAsString()),
      [&](std::string_view cause) {
        return "[" + call_.txid +
               "] error sending PUT_STATE: " + std::string(cause);
      }));
  if (!answer) return Fail(answer.error());
  return {};
}

Result<std::string> HostStub::CreateCompositeKey(
    std::string_view object_type, const std::vector<std::string>& attributes) {
  // The qualifier is needed: without it the name would find this method and call itself forever.
  return shim::CreateCompositeKey(object_type, attributes);
}

Result<std::unique_ptr<StateIterator>> HostStub::GetStateByPartialCompositeKey(
    std::string_view object_type, const std::vector<std::string>& attributes) {
  auto start_key = shim::CreateCompositeKey(object_type, attributes);
  if (!start_key) return Fail(start_key.error());
  // Both ends of the range come from the one composite key. The iterator gets its own share of the
  // link, so it can fetch further batches even after this stub is gone.
  return StartRangeScan(RangeRequest{call_.channel_id, call_.txid, *start_key,
                                     RangeEndKey(*start_key)},
                        link_);
}

}  // namespace shim
