// "searchTransferList" when the peer's answers go wrong: the state reads and
// the range requests of one call rewritten by the emulator's request hook
// (ERROR answers, undecodable batches, metadata or entries, an empty batch
// that claims more), each failure answered with its exact message and no
// request after the one that failed.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "answer.h"
#include "chaincode_shim.pb.h"
#include "session.h"
#include "stored_records.h"

namespace e2e {
namespace {

constexpr int kGet = ChaincodeMessage::GET_STATE;
constexpr int kRange = ChaincodeMessage::GET_STATE_BY_RANGE;
constexpr int kNext = ChaincodeMessage::QUERY_STATE_NEXT;

// The invoice every case asks for, its business record and one stored use.
const std::string kInvoiceNo = "INV-H";
const std::string kLno = "H";

// How the peer answers one kind of request of the call.
struct Reply {
  int request_type;
  std::string request_payload;  // empty: any request of that type
  ChaincodeMessage::Type type;
  std::optional<std::string> payload;
};

struct HookCase {
  const char* name;
  std::vector<Reply> replies;
  Answer answer;
  std::vector<int> requests;
};

// GoogleTest calls this to print the parameter; the name keeps raw batch bytes out of the test
// output.
void PrintTo(const HookCase& c, std::ostream* os) { *os << c.name; }

// The cases share one session and its three stored records, which answer the requests a case does
// not rewrite. Each case hooks only its own txid and the query writes nothing, so the order of the
// cases does not matter.
class RangeFailureTest : public ::testing::TestWithParam<HookCase> {
 protected:
  static void SetUpTestSuite() {
    session_ = std::make_unique<Session>();
    emulator::PeerEmulator& peer = session_->peer();
    peer.PutState(InvoiceKey(kInvoiceNo), StoredInvoice(kInvoiceNo, kLno));
    peer.PutState(BusinessKey(kLno), StoredBusiness(kLno));
    peer.PutState(UseKey(kLno, "1"), StoredUse(kLno, "1"));
  }
  static void TearDownTestSuite() { EndSession(session_); }

  static std::unique_ptr<Session> session_;
};

std::unique_ptr<Session> RangeFailureTest::session_;

// Returns a hook that gives the first reply whose type and, if set, exact payload match the
// request. Without a match it returns nullopt and the emulator answers from its own state. The
// business-read row depends on this: its payload differs from the invoice read's, so the first
// GET_STATE is answered normally and the second gets the error.
emulator::RequestHook ReplyWith(std::vector<Reply> replies) {
  return [replies = std::move(replies)](const ChaincodeMessage& request)
             -> std::optional<emulator::HookAnswer> {
    for (const Reply& reply : replies) {
      if (request.type() != reply.request_type) continue;
      if (!reply.request_payload.empty() &&
          request.payload() != reply.request_payload) {
        continue;
      }
      return emulator::HookAnswer{
          emulator::MakeAnswer(request, reply.type, reply.payload)};
    }
    return std::nullopt;
  };
}

TEST_P(RangeFailureTest, AnswersTheFailure) {
  const HookCase& c = GetParam();
  ASSERT_TRUE(session_->ready());
  // Another prefix here would change the first 8 bytes of the txid, and with them the "[range-fa]"
  // that two rows expect.
  const std::string txid = session_->NewTxid("range-failure");
  // Set before Invoke, since the requests to be rewritten arrive while the call runs.
  session_->HookCall(txid, ReplyWith(c.replies));
  auto completed = session_->Invoke(txid, {"searchTransferList", kInvoiceNo});
  session_->UnhookCall(txid);
  ExpectAnswer(completed, txid, c.answer);
  EXPECT_EQ(RequestTypes(session_->RequestsOf(txid)), c.requests);
}

// Failure texts carry the first 8 bytes of the txid "range-failure-N".
const std::string kShortTxid = "[range-fa]";
const std::string kNextFailure = "iterator query next used info err: ";
const std::string kDecodeFailure =
    "proto: cannot parse invalid wire-format data";
// Each byte has the varint continuation bit set, so the first field tag is left unfinished and
// protobuf parsing fails.
const std::string kUndecodable = "\xFF\xFF";

// One entry under the key of chip 1, whose value may be well formed or not. With has_more true the
// chaincode has to ask for a further batch after this one.
std::string BatchOf(const std::string& value, bool has_more) {
  return emulator::EncodeBatch("mychannel", {{UseKey(kLno, "1"), value}},
                               has_more, "iterator-1");
}

// With has_more true the batch contradicts itself: nothing to read, yet more is promised. The scan
// reports an invalid iterator state instead of asking again, so the request lists of those rows
// end with the request that brought this batch.
std::string EmptyBatch(bool has_more) {
  return emulator::EncodeBatch("mychannel", {}, has_more, "iterator-1");
}

// Sets neither results nor has_more, which stays false, so the metadata is the only part that can
// fail. Its error comes without the iterator prefix, as it arises before the first entry is taken.
std::string BatchWithMetadata(const std::string& metadata) {
  protos::QueryResponse batch;
  batch.set_metadata(metadata);
  batch.set_id("iterator-1");
  return batch.SerializeAsString();
}

// Puts raw bytes where EncodeBatch would put an encoded entry. The batch itself still parses; the
// failure comes when the entry is taken from the iterator, so this error does carry the iterator
// prefix.
std::string BatchWithEntryBytes(const std::string& result_bytes) {
  protos::QueryResponse batch;
  batch.add_results()->set_resultbytes(result_bytes);
  batch.set_has_more(false);
  batch.set_id("iterator-1");
  return batch.SerializeAsString();
}

// Delivers a good first use and promises more, which brings the call to its QUERY_STATE_NEXT,
// whose answer the row then supplies.
const Reply kFirstBatchWithMore{kRange, "", ChaincodeMessage::RESPONSE,
                                BatchOf(StoredUse(kLno, "1"), true)};

// A request list runs invoice read, business read, range, and stops at the request that failed; a
// next request appears only after a batch with has_more. The undecodable value "{" with more to
// come does not stop the scan, so the later fetch error is the one reported, while a cut-off use
// in a final batch is reported itself. In the last row chip 2 is only in the hook's second batch,
// not in the peer's state, so finding it in the answer shows that both batches were joined.
INSTANTIATE_TEST_SUITE_P(
    Rows, RangeFailureTest,
    ::testing::Values(
        HookCase{"invoice_read_answered_with_error",
                 {{kGet, "", ChaincodeMessage::ERROR, "read refused"}},
                 Failed("read refused"),
                 {kGet}},
        HookCase{"business_read_answered_with_error",
                 {{kGet, GetStatePayload(BusinessKey(kLno)),
                   ChaincodeMessage::ERROR, "no such ledger"}},
                 Failed("no such ledger"),
                 {kGet, kGet}},
        HookCase{"range_answered_with_error",
                 {{kRange, "", ChaincodeMessage::ERROR, "range refused"}},
                 Failed("range refused"),
                 {kGet, kGet, kRange}},
        HookCase{
            "range_payload_undecodable",
            {{kRange, "", ChaincodeMessage::RESPONSE, kUndecodable}},
            Failed(kShortTxid + " GetStateByRangeResponse unmarshall error"),
            {kGet, kGet, kRange}},
        HookCase{"range_metadata_undecodable",
                 {{kRange, "", ChaincodeMessage::RESPONSE,
                   BatchWithMetadata(kUndecodable)}},
                 Failed(kDecodeFailure),
                 {kGet, kGet, kRange}},
        HookCase{"first_batch_empty_with_more",
                 {{kRange, "", ChaincodeMessage::RESPONSE, EmptyBatch(true)}},
                 Failed(kNextFailure + "invalid iterator state"),
                 {kGet, kGet, kRange}},
        HookCase{
            "entry_undecodable",
            {{kRange, "", ChaincodeMessage::RESPONSE,
              BatchWithEntryBytes(kUndecodable)}},
            Failed(kNextFailure +
                   "error unmarshaling result from bytes: " + kDecodeFailure),
            {kGet, kGet, kRange}},
        HookCase{"next_answered_with_error",
                 {kFirstBatchWithMore,
                  {kNext, "", ChaincodeMessage::ERROR, "next refused"}},
                 Failed(kNextFailure + "next refused"),
                 {kGet, kGet, kRange, kNext}},
        HookCase{"next_payload_undecodable",
                 {kFirstBatchWithMore,
                  {kNext, "", ChaincodeMessage::RESPONSE, kUndecodable}},
                 Failed(kNextFailure + kShortTxid + " unmarshal error"),
                 {kGet, kGet, kRange, kNext}},
        HookCase{"later_batch_empty_with_more",
                 {kFirstBatchWithMore,
                  {kNext, "", ChaincodeMessage::RESPONSE, EmptyBatch(true)}},
                 Failed(kNextFailure + "invalid iterator state"),
                 {kGet, kGet, kRange, kNext}},
        HookCase{"scan_failure_wins_over_an_undecodable_use",
                 {{kRange, "", ChaincodeMessage::RESPONSE, BatchOf("{", true)},
                  {kNext, "", ChaincodeMessage::ERROR, "next refused"}},
                 Failed(kNextFailure + "next refused"),
                 {kGet, kGet, kRange, kNext}},
        HookCase{"undecodable_use_from_the_peer",
                 {{kRange, "", ChaincodeMessage::RESPONSE,
                   BatchOf("{\"lno\":", false)}},
                 Failed("Unmarshal used info fail,err unexpected end of JSON "
                        "input "),
                 {kGet, kGet, kRange}},
        HookCase{
            "batches_served_by_the_hook",
            {kFirstBatchWithMore,
             {kNext, "", ChaincodeMessage::RESPONSE,
              emulator::EncodeBatch("mychannel",
                                    {{UseKey(kLno, "2"), StoredUse(kLno, "2")}},
                                    false, "iterator-1")}},
            Ok(TransferAnswer(
                StoredInvoice(kInvoiceNo, kLno), StoredBusiness(kLno),
                {{"1", StoredUse(kLno, "1")}, {"2", StoredUse(kLno, "2")}})),
            {kGet, kGet, kRange, kNext}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace e2e
