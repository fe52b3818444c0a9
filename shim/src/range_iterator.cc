/*
 * Walks a key range batch by batch over the peer link. StartRangeScan exchanges the first request
 * and gives the batch to a RangeIterator. Its Next decodes the entry at position_ and, if that was
 * the last one and the peer announced more, fetches the following batch before returning. HasNext
 * can therefore answer from the batch in hand without an exchange.
 */
#include "range_iterator.h"

#include "kv.pb.h"
#include "logging.h"
#include "txid.h"
#include "wire_decode.h"

namespace shim {

namespace {

using protos::ChaincodeMessage;
using protos::QueryResponse;

constexpr std::string_view kInvalidState = "invalid iterator state";
constexpr std::string_view kNoSuchKey = "no such key";
constexpr std::string_view kEntryDecodeFailure =
    "error unmarshaling result from bytes: ";

class RangeIterator : public StateIterator {
 public:
  RangeIterator(std::string channel_id, std::string txid, QueryResponse batch,
                std::shared_ptr<PeerLink> link)
      : channel_id_(std::move(channel_id)),
        txid_(std::move(txid)),
        batch_(std::move(batch)),
        link_(std::move(link)) {}

  bool HasNext() override {
    // Stays true after a failed fetch, since the old batch still announces more; the following
    // Next then reports the invalid state.
    return position_ < batch_.results_size() || batch_.has_more();
  }

  Result<KV> Next() override;

 private:
  Result<KV> DecodeEntry() const;
  Result<void> FetchNextBatch();

  std::string channel_id_;
  std::string txid_;
  QueryResponse batch_;
  // Index of the next entry to hand out; equal to the result count once the batch is used up.
  int position_ = 0;
  std::shared_ptr<PeerLink> link_;
};

ChaincodeMessage RangeMessage(ChaincodeMessage::Type type,
                              const std::string& channel_id,
                              const std::string& txid, std::string payload) {
  ChaincodeMessage message;
  message.set_type(type);
  message.set_payload(std::move(payload));
  message.set_txid(txid);
  message.set_channel_id(channel_id);
  return message;
}

// The payload of the peer's RESPONSE; an ERROR answer fails with its payload.
Result<std::string> ResponsePayload(Result<ChaincodeMessage> answer) {
  if (!answer) return Fail(answer.error());
  if (answer->type() != ChaincodeMessage::RESPONSE) {
    return Fail(answer->payload());
  }
  return answer->payload();
}

SendFailureText ErrorSending(const std::string& txid,
                             std::string_view request_name) {
  std::string text =
      "[" + ShortTxid(txid) + "] error sending " + std::string(request_name);
  // The text is captured by value, so the function outlives the arguments it was built from. The
  // cause passed to it is left out of the message.
  return [text](std::string_view) { return text; };
}

void LogNextFailure(std::string_view place, const std::string& failure) {
  ShimLogger().Log(LogLevel::kError, "Next",
                   std::string(place) + ": " + failure);
}

// Needs position_ to be inside the batch. The strings are moved out of the freshly decoded record,
// so batch_ itself stays unchanged.
Result<KV> RangeIterator::DecodeEntry() const {
  auto kv =
      DecodeRecord<queryresult::KV>(batch_.results(position_).resultbytes());
  if (!kv) return Fail(std::string(kEntryDecodeFailure) + kv.error());
  return KV{std::move(*kv->mutable_namespace_()), std::move(*kv->mutable_key()),
            std::move(*kv->mutable_value())};
}

Result<void> RangeIterator::FetchNextBatch() {
  protos::QueryStateNext next;
  // The id comes from the batch being replaced, so it has to be read before batch_ is overwritten.
  next.set_id(batch_.id());
  auto payload = ResponsePayload(link_->Exchange(
      RangeMessage(ChaincodeMessage::QUERY_STATE_NEXT, channel_id_, txid_,
                   next.SerializeAsString()),
      ErrorSending(txid_, "QUERY_STATE_NEXT")));
  if (!payload) return Fail(payload.error());
  auto batch = DecodeRecord<QueryResponse>(*payload);
  if (!batch) return Fail("[" + ShortTxid(txid_) + "] unmarshal error");
  // Reached only after the answer has decoded; until then a failure leaves the old batch and
  // position_ as they were.
  batch_ = std::move(*batch);
  position_ = 0;
  return {};
}

Result<KV> RangeIterator::Next() {
  // With has_more set, the batch that should have followed is not there; without it, the range is
  // simply exhausted.
  if (position_ >= batch_.results_size()) {
    return Fail(std::string(batch_.has_more() ? kInvalidState : kNoSuchKey));
  }
  auto entry = DecodeEntry();
  if (!entry) {
    LogNextFailure("decoding a range entry", entry.error());
    return entry;
  }
  // Advances only after a successful decode, so a call after a decoding failure meets the same
  // entry again.
  ++position_;
  // With three entries and more announced, the third call moves position_ to 3, fetches, and
  // leaves it at 0 in the new batch. If the fetch fails, that failure is returned in place of the
  // decoded entry.
  if (position_ == batch_.results_size() && batch_.has_more()) {
    if (auto fetched = FetchNextBatch(); !fetched) {
      LogNextFailure("fetching the next range batch", fetched.error());
      return Fail(fetched.error());
    }
  }
  return entry;
}

}  // namespace

Result<std::unique_ptr<StateIterator>> StartRangeScan(
    const RangeRequest& request, std::shared_ptr<PeerLink> link) {
  protos::GetStateByRange range;
  range.set_startkey(request.start_key);
  range.set_endkey(request.end_key);
  auto payload = ResponsePayload(link->Exchange(
      RangeMessage(ChaincodeMessage::GET_STATE_BY_RANGE, request.channel_id,
                   request.txid, range.SerializeAsString()),
      ErrorSending(request.txid, "GET_STATE_BY_RANGE")));
  if (!payload) return Fail(payload.error());
  auto batch = DecodeRecord<QueryResponse>(*payload);
  if (!batch) {
    return Fail("[" + ShortTxid(request.txid) +
                "] GetStateByRangeResponse unmarshall error");
  }
  // Decoded only so that malformed metadata fails the scan; the value is not kept.
  auto metadata =
      DecodeRecord<protos::QueryResponseMetadata>(batch->metadata());
  if (!metadata) return Fail(metadata.error());
  return std::unique_ptr<StateIterator>(std::make_unique<RangeIterator>(
      request.channel_id, request.txid, std::move(*batch), std::move(link)));
}

}  // namespace shim
