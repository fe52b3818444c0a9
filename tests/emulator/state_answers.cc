// Answers to state requests, from the emulated world state.
#include "state_answers.h"

#include <algorithm>

#include "peer_emulator.h"

namespace emulator {

namespace {

using protos::ChaincodeMessage;

// Turns a chaincode's state request into its reply: AnswerStateRequest picks a handler by message
// type, and the handler parses the payload into the matching record, applies it to the WorldState
// and wraps the outcome with MakeAnswer. A payload that does not parse becomes an ERROR before the
// state is touched. Reading a range spans several requests: the opening reply carries an id, and
// later next and close requests bring that id back to the same WorldState.
ChaincodeMessage Response(const ChaincodeMessage& request,
                          const std::optional<std::string>& payload) {
  return MakeAnswer(request, ChaincodeMessage::RESPONSE, payload);
}

ChaincodeMessage Error(const ChaincodeMessage& request,
                       const std::string& text) {
  return MakeAnswer(request, ChaincodeMessage::ERROR, text);
}

ChaincodeMessage Undecodable(const ChaincodeMessage& request,
                             const std::string& record) {
  return Error(request, "peer emulator: cannot decode " + record);
}

// Shared by the opening and the next request, so both replies have one form: the entries, whether
// more follow, and the id to continue with.
ChaincodeMessage BatchAnswer(const ChaincodeMessage& request,
                             const RangeBatch& batch,
                             const std::string& name_space) {
  return Response(request, EncodeBatch(name_space, batch.entries,
                                       batch.has_more, batch.id));
}

ChaincodeMessage AnswerGet(const ChaincodeMessage& request,
                           const WorldState& state) {
  protos::GetState get;
  if (!get.ParseFromString(request.payload())) {
    return Undecodable(request, "GetState");
  }
  // There is no ERROR branch for a missing key: whatever Get gives goes out as a RESPONSE.
  return Response(request, state.Get(get.key()));
}

ChaincodeMessage AnswerPut(const ChaincodeMessage& request, WorldState& state) {
  protos::PutState put;
  if (!put.ParseFromString(request.payload())) {
    return Undecodable(request, "PutState");
  }
  state.Put(put.key(), put.value());
  // A write has no result to report, so success is a RESPONSE without a payload.
  return Response(request, std::nullopt);
}

ChaincodeMessage AnswerDelete(const ChaincodeMessage& request,
                              WorldState& state) {
  protos::DelState del;
  if (!del.ParseFromString(request.payload())) {
    return Undecodable(request, "DelState");
  }
  state.Delete(del.key());
  return Response(request, std::nullopt);
}

ChaincodeMessage AnswerRange(const ChaincodeMessage& request, WorldState& state,
                             std::size_t batch_size,
                             const std::string& name_space) {
  protos::GetStateByRange range;
  if (!range.ParseFromString(request.payload())) {
    return Undecodable(request, "GetStateByRange");
  }
  // The bounds are passed on as received, empty ones included; what they mean is up to OpenRange.
  RangeBatch batch =
      state.OpenRange(range.startkey(), range.endkey(), batch_size);
  return BatchAnswer(request, batch, name_space);
}

ChaincodeMessage AnswerNext(const ChaincodeMessage& request, WorldState& state,
                            std::size_t batch_size,
                            const std::string& name_space) {
  protos::QueryStateNext next;
  if (!next.ParseFromString(request.payload())) {
    return Undecodable(request, "QueryStateNext");
  }
  // The batch size is given anew with each request, not remembered from the opening one. An id
  // without an iterator gives nullopt, which becomes an ERROR naming that id.
  std::optional<RangeBatch> batch = state.NextBatch(next.id(), batch_size);
  if (!batch) {
    return Error(request, "peer emulator: no range iterator " + next.id());
  }
  return BatchAnswer(request, *batch, name_space);
}

ChaincodeMessage AnswerClose(const ChaincodeMessage& request,
                             WorldState& state) {
  protos::QueryStateClose close;
  if (!close.ParseFromString(request.payload())) {
    return Undecodable(request, "QueryStateClose");
  }
  // No outcome of the close is looked at, so the reply is a RESPONSE that echoes the id in every
  // case.
  state.CloseRange(close.id());
  protos::QueryResponse closed;
  closed.set_id(close.id());
  return Response(request, closed.SerializeAsString());
}

}  // namespace

// Wider than what AnswerStateRequest serves: INVOKE_CHAINCODE, for one, is true here but gets
// nullopt there. A caller can thus tell a request that is not served from a message that is no
// request. A type newly served below belongs in this list too.
bool IsStateRequest(int type) {
  switch (type) {
    case ChaincodeMessage::GET_STATE:
    case ChaincodeMessage::PUT_STATE:
    case ChaincodeMessage::DEL_STATE:
    case ChaincodeMessage::INVOKE_CHAINCODE:
    case ChaincodeMessage::GET_STATE_BY_RANGE:
    case ChaincodeMessage::GET_QUERY_RESULT:
    case ChaincodeMessage::QUERY_STATE_NEXT:
    case ChaincodeMessage::QUERY_STATE_CLOSE:
    case ChaincodeMessage::GET_HISTORY_FOR_KEY:
    case ChaincodeMessage::GET_STATE_METADATA:
    case ChaincodeMessage::PUT_STATE_METADATA:
    case ChaincodeMessage::GET_PRIVATE_DATA_HASH:
      return true;
    default:
      return false;
  }
}

std::optional<ChaincodeMessage> AnswerStateRequest(
    const ChaincodeMessage& request, WorldState& state, std::size_t batch_size,
    const std::string& name_space) {
  // A size of 0 is raised to 1, so the range handlers never ask for batches of no entries.
  batch_size = std::max<std::size_t>(batch_size, 1);
  switch (request.type()) {
    case ChaincodeMessage::GET_STATE:
      return AnswerGet(request, state);
    case ChaincodeMessage::PUT_STATE:
      return AnswerPut(request, state);
    case ChaincodeMessage::DEL_STATE:
      return AnswerDelete(request, state);
    case ChaincodeMessage::GET_STATE_BY_RANGE:
      return AnswerRange(request, state, batch_size, name_space);
    case ChaincodeMessage::QUERY_STATE_NEXT:
      return AnswerNext(request, state, batch_size, name_space);
    case ChaincodeMessage::QUERY_STATE_CLOSE:
      return AnswerClose(request, state);
    default:
      // Not an ERROR message: the caller decides what becomes of a type that has no handler.
      return std::nullopt;
  }
}

}  // namespace emulator
