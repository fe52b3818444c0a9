// "searchTransferList" through the real process, the world state loaded
// directly in the emulator: range batch boundaries, what the chip-use map
// holds and in which order, the answer of every failure that needs no
// rewritten peer answer, and the state requests each answer took. Ranges are
// served in batches of three. Last, a realistic invoice stored through the
// contract's own transactions and its whole transfer list byte for byte.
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

using namespace std::string_literals;

// Plain ints, so that an expected request list can be written as a std::vector<int> and compared
// directly with what RequestTypes returns.
constexpr int kGet = ChaincodeMessage::GET_STATE;
constexpr int kRange = ChaincodeMessage::GET_STATE_BY_RANGE;
constexpr int kNext = ChaincodeMessage::QUERY_STATE_NEXT;
// The expected kNext counts in the cases below are worked out from this number; changing it means
// counting them again.
constexpr std::size_t kBatchSize = 3;

// An aggregate filled by position, so the order of the fields matters to the cases below.
// range_lno comes last and has a default, which lets a case leave it out.
struct TransferCase {
  std::string name;
  std::vector<Entry> state;         // loaded before the call
  std::vector<std::string> params;  // after the function name
  Answer answer;
  // This also records how far the call got: an empty list means that it was answered without
  // reading any state.
  std::vector<int> requests;  // the call's state request types, in order
  // When set, the range request must be the one over this lno's chip uses.
  std::optional<std::string> range_lno = std::nullopt;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const TransferCase& c, std::ostream* os) { *os << c.name; }

std::unique_ptr<Session> StartWithBatches(std::size_t batch_size) {
  emulator::Options options;
  options.range_batch_size = batch_size;
  return std::make_unique<Session>(options);
}

// The cases of one instantiation share one session, and no case removes what it loaded. A new case
// therefore needs an invoice number and lno of its own, or must load the same values under them,
// since leftover chip uses under the same lno would join its answer.
class TransferListTest : public ::testing::TestWithParam<TransferCase> {
 protected:
  // GoogleTest treats each instantiation as a suite of its own, so Batches, Contents and Failures
  // each start a session here and end it below.
  static void SetUpTestSuite() { session_ = StartWithBatches(kBatchSize); }
  static void TearDownTestSuite() { EndSession(session_); }

  static std::unique_ptr<Session> session_;
};

std::unique_ptr<Session> TransferListTest::session_;

TEST_P(TransferListTest, AnswersFromTheWorldState) {
  const TransferCase& c = GetParam();
  // Fatal on purpose: the steps below need a running session, and going on without one would only
  // add misleading failures.
  ASSERT_TRUE(session_->ready());
  for (const auto& [key, value] : c.state)
    session_->peer().PutState(key, value);
  // Taken after the case's records are loaded, so the comparison after the call shows whether the
  // query itself changed the state.
  const auto before = session_->peer().State();
  // A new transaction id for each case lets RequestsOf pick out this call's requests from those of
  // earlier calls in the shared session.
  const std::string txid = session_->NewTxid("transfer-list");
  std::vector<std::string> args = {"searchTransferList"};
  args.insert(args.end(), c.params.begin(), c.params.end());

  ExpectAnswer(session_->Invoke(txid, args), txid, c.answer);
  const std::vector<ChaincodeMessage> requests = session_->RequestsOf(txid);
  // Compares number, kinds and order at once, so an additional read or a needless kNext fails the
  // case even when the answer is right.
  EXPECT_EQ(RequestTypes(requests), c.requests);
  EXPECT_EQ(session_->peer().State(), before);
  // The first read is the invoice's, its key the parameter exactly as sent.
  if (!requests.empty()) {
    // Cases refused at the parameter check make no request and skip this. One of them,
    // no_parameter, has an empty params, on which front() must not be called.
    EXPECT_EQ(Shown(requests[0].payload()),
              Shown(GetStatePayload(InvoiceKey(c.params.front()))));
  }
  // The third request is the range, after the invoice and business reads. The size is tested again
  // because the EXPECT_EQ on the request types does not stop the test when the list is too short.
  if (c.range_lno && requests.size() > 2) {
    EXPECT_EQ(Shown(requests[2].payload()),
              Shown(RangePayload(UseRangeStart(*c.range_lno),
                                 UseRangeEnd(*c.range_lno))));
  }
}

// GoogleTest wants these names unique within an instantiation and made of letters, digits and
// underscores, which limits how a case may be named.
std::string CaseName(const ::testing::TestParamInfo<TransferCase>& info) {
  return info.param.name;
}

// An invoice, its business record and count chip uses with the serial
// numbers S00, S01, ... under one lno; QUERY_STATE_NEXT requests expected.
TransferCase BatchCase(const std::string& name, int count, int next_requests) {
  // The count is part of the lno, so the batch cases do not see each other's uses in the shared
  // session. BATCH-1 is also a prefix of BATCH-10, so a range reaching past its own lno could pick
  // up foreign uses, depending on the order in which the cases run.
  const std::string lno = "BATCH-" + std::to_string(count);
  const std::string invoice_no = "INV-" + lno;
  // The answer stays empty here and is set after the loop, because it needs the finished member
  // list. The request list starts with the part common to all batch cases.
  TransferCase c{name,
                 {{InvoiceKey(invoice_no), StoredInvoice(invoice_no, lno)},
                  {BusinessKey(lno), StoredBusiness(lno)}},
                 {invoice_no},
                 {},
                 {kGet, kGet, kRange}};
  std::vector<Entry> members;
  for (int i = 0; i < count; ++i) {
    // Two digits keep byte order equal to counting order for counts up to 100. Without the padding
    // S10 would sort before S2, and members, which is filled in counting order, would no longer
    // match the sorted answer.
    const std::string sno =
        "S" + std::string(i < 10 ? "0" : "") + std::to_string(i);
    // The same text serves as stored value and as expected member, since it already has the field
    // order and form in which the answer writes a chip use.
    c.state.push_back({UseKey(lno, sno), StoredUse(lno, sno)});
    members.push_back({sno, StoredUse(lno, sno)});
  }
  c.answer = Ok(TransferAnswer(StoredInvoice(invoice_no, lno),
                               StoredBusiness(lno), members));
  // With two int arguments this is the overload that inserts next_requests copies of kNext; zero
  // adds nothing.
  c.requests.insert(c.requests.end(), next_requests, kNext);
  c.range_lno = lno;
  return c;
}

// The range request itself brings the first batch, so only further batches cost a kNext. Ten uses
// arrive as 3, 3, 3 and 1, which makes three kNext; six arrive as 3 and 3, which makes one. A full
// last batch, as with three or six uses, must not lead to one more request that would bring
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Batches, TransferListTest,
    ::testing::Values(BatchCase("no_use", 0, 0), BatchCase("one_use", 1, 0),
                      BatchCase("exactly_one_batch", 3, 0),
                      BatchCase("one_more_than_a_batch", 4, 1),
                      BatchCase("two_full_batches", 6, 1),
                      BatchCase("several_batches", 10, 3)),
    CaseName);

// Also loaded by the two_parameters failure case, where the record exists and the call must still
// be refused for its parameter count.
const std::string kInvoiceA = StoredInvoice("INV-A", "A");
// The JSON escape as text, a backslash followed by u0000, and then z. The decoded serial number
// starts with a zero byte and so sorts before the others in its case.
const std::string kZeroSno = "\\u0000z";
const std::string kLastSno = "\xF4\x8F\xBF\xBF";

// Members are named by the serial number inside the record, not the one in the key: k1, k2 and k4
// all hold X, so k4 wins, and being fourth it costs one kNext. Sorting precedes escaping: quote
// (22), < (3C), A (41), although the written backslash (5C) would come after A. In the last case
// the invoice's lno D selects the business record and the range, so the lno OTHER inside the
// business record has no effect. Field names match in any letter case, unknown fields are dropped
// and 12.50 becomes 12.5.
INSTANTIATE_TEST_SUITE_P(
    Contents, TransferListTest,
    ::testing::Values(
        TransferCase{"prefix_lno_lists_only_its_own_uses",
                     {{InvoiceKey("INV-A"), kInvoiceA},
                      {BusinessKey("A"), StoredBusiness("A")},
                      {UseKey("A", "1"), StoredUse("A", "1")},
                      {UseKey("AB", "0"), StoredUse("AB", "0")},
                      {UseKey("AB", "2"), StoredUse("AB", "2")},
                      {UseKey("", "A"), StoredUse("", "A")}},
                     {"INV-A"},
                     Ok(TransferAnswer(kInvoiceA, StoredBusiness("A"),
                                       {{"1", StoredUse("A", "1")}})),
                     {kGet, kGet, kRange},
                     "A"},
        TransferCase{
            "empty_serial_number_is_the_first_member",
            {{InvoiceKey("INV-E"), StoredInvoice("INV-E", "E")},
             {BusinessKey("E"), StoredBusiness("E")},
             {UseKey("E", "a"), StoredUse("E", "a")},
             {UseKey("E", ""), StoredUse("E", "")},
             {UseKey("E", "0"), StoredUse("E", "0")}},
            {"INV-E"},
            Ok(TransferAnswer(StoredInvoice("INV-E", "E"), StoredBusiness("E"),
                              {{"", StoredUse("E", "")},
                               {"0", StoredUse("E", "0")},
                               {"a", StoredUse("E", "a")}})),
            {kGet, kGet, kRange}},
        TransferCase{
            "own_serial_number_keys_and_the_later_use_wins",
            {{InvoiceKey("INV-W"), StoredInvoice("INV-W", "W")},
             {BusinessKey("W"), StoredBusiness("W")},
             {UseKey("W", "k1"), StoredUse("W", "X", "first")},
             {UseKey("W", "k2"), StoredUse("W", "X", "second")},
             {UseKey("W", "k3"), StoredUse("W", "V", "own")},
             {UseKey("W", "k4"), StoredUse("W", "X", "last")}},
            {"INV-W"},
            Ok(TransferAnswer(StoredInvoice("INV-W", "W"), StoredBusiness("W"),
                              {{"V", StoredUse("W", "V", "own")},
                               {"X", StoredUse("W", "X", "last")}})),
            {kGet, kGet, kRange, kNext}},
        TransferCase{
            "zero_and_last_character_in_serial_numbers",
            {{InvoiceKey("INV-C"), StoredInvoice("INV-C", "C")},
             {BusinessKey("C"), StoredBusiness("C")},
             {UseKey("C", "z1"), StoredUse("C", kLastSno)},
             {UseKey("C", "z2"), StoredUse("C", kZeroSno)},
             {UseKey("C", "z3"), StoredUse("C", "\\u00e9")}},
            {"INV-C"},
            Ok(TransferAnswer(StoredInvoice("INV-C", "C"), StoredBusiness("C"),
                              {{kZeroSno, StoredUse("C", kZeroSno)},
                               {"\xC3\xA9", StoredUse("C", "\xC3\xA9")},
                               {kLastSno, StoredUse("C", kLastSno)}})),
            {kGet, kGet, kRange}},
        TransferCase{
            "members_in_byte_order_before_escaping",
            {{InvoiceKey("INV-ESC"), StoredInvoice("INV-ESC", "ESC")},
             {BusinessKey("ESC"), StoredBusiness("ESC")},
             {UseKey("ESC", "A"), StoredUse("ESC", "A")},
             {UseKey("ESC", "<"), StoredUse("ESC", "<")},
             {UseKey("ESC", "\""), StoredUse("ESC", "\\\"")}},
            {"INV-ESC"},
            Ok(TransferAnswer(StoredInvoice("INV-ESC", "ESC"),
                              StoredBusiness("ESC"),
                              {{"\\\"", StoredUse("ESC", "\\\"")},
                               {"\\u003c", StoredUse("ESC", "\\u003c")},
                               {"A", StoredUse("ESC", "A")}})),
            {kGet, kGet, kRange}},
        TransferCase{"null_business_record_reads_as_a_fresh_one",
                     {{InvoiceKey("INV-NULL"), StoredInvoice("INV-NULL", "NL")},
                      {BusinessKey("NL"), "null"}},
                     {"INV-NULL"},
                     Ok(TransferAnswer(StoredInvoice("INV-NULL", "NL"),
                                       StoredBusiness(""), {})),
                     {kGet, kGet, kRange}},
        TransferCase{
            "records_as_decoded_and_nothing_compared",
            {{InvoiceKey("INV-P"),
              R"({"invoiceNo":"INV-Q","LNO":"D","AMOUNT":12.50,"x":[{}]})"},
             {BusinessKey("D"),
              R"({"lno":"OTHER","CHIPS":[{"chipSno":"N"}],"extra":null})"},
             {UseKey("D", "1"), R"({"lno":"D","chipSno":"1","more":1})"},
             {UseKey("OTHER", "2"), StoredUse("OTHER", "2")}},
            {"INV-P"},
            Ok(TransferAnswer(
                R"({"id":0,"cid":0,"cname":"","uid":0,"userName":"",)"
                R"("idNo":"","mobile":"","invoiceNo":"INV-Q","lno":"D",)"
                R"("billingUnit":"","billingType":0,"receiveUnit":"",)"
                R"("amount":12.5,"remark":"","invoiceType":0,)"
                R"("ProductCodes":null,"lnoKeys":null,"imageKeys":null,)"
                R"("fileKeys":null})",
                R"({"id":0,"cid":0,"cname":"","userId":0,"userName":"",)"
                R"("idNo":"","mobile":"","lno":"OTHER","tradeDate":"",)"
                R"("tradeAddress":"","hospital":"","amount":"","remark":"",)"
                R"("createTime":"","updateTime":"","imageKeys":null,)"
                R"("fileKeys":null,"chips":[{"chipSno":"N","packInfo":"",)"
                R"("packCount":0}]})",
                {{"1", StoredUse("D", "1")}})),
            {kGet, kGet, kRange}}),
    CaseName);

// The space at the end is part of the message, as it is in kEmpty; kBlank has none.
const std::string kCount = "search invoice info expected 1 parameters! ";
// Answers a blank invoice number before any read, and also a blank lno found in the invoice, which
// then shows one kGet.
const std::string kBlank = "search key can not is null";
// Answers a missing invoice after one kGet and a missing business record after two, so only the
// request list tells these apart.
const std::string kEmpty = "The query information is empty ";

// The position counts from zero: the zero character after Z is reported at 1, and U+10FFFF at the
// start of the lno at 0.
std::string NotAllowed(const std::string& character, int position) {
  return "input contain unicode " + character + " starting at position [" +
         std::to_string(position) +
         "]. U+0000 and U+10FFFF are not allowed in the input attribute of a "
         "composite key";
}

// The request list shows the step that failed: none for parameters, one kGet for the invoice, two
// for the business record or an lno that cannot form a composite key, then the range. One space
// counts as blank, two are looked up. The byte FF must not turn into U+FFFD (EF BF BD), under
// which a record is stored as a trap. The s suffix keeps the zero byte in the key, which a plain
// literal would cut off. In the last case the bad use is fourth, so it is met only after a kNext.
INSTANTIATE_TEST_SUITE_P(
    Failures, TransferListTest,
    ::testing::Values(
        TransferCase{"no_parameter", {}, {}, Failed(kCount), {}},
        TransferCase{"two_parameters",
                     {{InvoiceKey("INV-A"), kInvoiceA}},
                     {"INV-A", "INV-A"},
                     Failed(kCount),
                     {}},
        TransferCase{"one_space_number", {}, {" "}, Failed(kBlank), {}},
        TransferCase{"empty_number", {}, {""}, Failed(kBlank), {}},
        TransferCase{
            "two_space_number_is_read", {}, {"  "}, Failed(kEmpty), {kGet}},
        TransferCase{"no_invoice", {}, {"INV-NONE"}, Failed(kEmpty), {kGet}},
        TransferCase{"number_sent_unchanged_in_the_key",
                     {{InvoiceKey("INV-\xEF\xBF\xBD"),
                       StoredInvoice("INV-\xEF\xBF\xBD", "")}},
                     {"INV-\xFF"},
                     Failed(kEmpty),
                     {kGet}},
        TransferCase{"empty_stored_invoice",
                     {{InvoiceKey("INV-EMPTY"), ""}},
                     {"INV-EMPTY"},
                     Failed("Unmarshal invoice info fail,err unexpected end "
                            "of JSON input "),
                     {kGet}},
        TransferCase{"undecodable_invoice",
                     {{InvoiceKey("INV-BAD"), R"({"lno":5})"}},
                     {"INV-BAD"},
                     Failed("Unmarshal invoice info fail,err json: cannot "
                            "unmarshal number into Go struct field "
                            "InvoiceInfoDto.lno of type string "),
                     {kGet}},
        TransferCase{
            "invoice_without_lno",
            {{InvoiceKey("INV-NOLNO"), R"({"invoiceNo":"INV-NOLNO"})"}},
            {"INV-NOLNO"},
            Failed(kBlank),
            {kGet}},
        TransferCase{"invoice_with_one_space_lno",
                     {{InvoiceKey("INV-SP"), StoredInvoice("INV-SP", " ")},
                      {BusinessKey(" "), StoredBusiness(" ")}},
                     {"INV-SP"},
                     Failed(kBlank),
                     {kGet}},
        TransferCase{"no_business_record",
                     {{InvoiceKey("INV-NB"), StoredInvoice("INV-NB", "NB")},
                      {UseKey("NB", "1"), StoredUse("NB", "1")}},
                     {"INV-NB"},
                     Failed(kEmpty),
                     {kGet, kGet}},
        TransferCase{"null_invoice_has_a_blank_lno",
                     {{InvoiceKey("INV-N"), "null"}},
                     {"INV-N"},
                     Failed(kBlank),
                     {kGet}},
        TransferCase{"empty_stored_use",
                     {{InvoiceKey("INV-EU"), StoredInvoice("INV-EU", "EU")},
                      {BusinessKey("EU"), StoredBusiness("EU")},
                      {UseKey("EU", "1"), ""}},
                     {"INV-EU"},
                     Failed("Unmarshal used info fail,err unexpected end of "
                            "JSON input "),
                     {kGet, kGet, kRange}},
        TransferCase{"undecodable_business_record",
                     {{InvoiceKey("INV-BB"), StoredInvoice("INV-BB", "BB")},
                      {BusinessKey("BB"), "[]"}},
                     {"INV-BB"},
                     Failed("Unmarshal business info fail,err json: cannot "
                            "unmarshal array into Go value of type "
                            "main.BizInfoDto "),
                     {kGet, kGet}},
        TransferCase{
            "zero_character_in_lno",
            {{InvoiceKey("INV-Z0"), StoredInvoice("INV-Z0", "Z\\u0000")},
             {BusinessKey("Z\0"s), StoredBusiness("Z\\u0000")}},
            {"INV-Z0"},
            Failed(NotAllowed("U+0000", 1)),
            {kGet, kGet}},
        TransferCase{
            "last_character_in_lno",
            {{InvoiceKey("INV-ZF"), StoredInvoice("INV-ZF", "\\udbff\\udfffY")},
             {BusinessKey("\xF4\x8F\xBF\xBFY"),
              StoredBusiness("\xF4\x8F\xBF\xBFY")}},
            {"INV-ZF"},
            Failed(NotAllowed("U+10FFFF", 0)),
            {kGet, kGet}},
        TransferCase{"undecodable_use_in_a_later_batch",
                     {{InvoiceKey("INV-UU"), StoredInvoice("INV-UU", "UU")},
                      {BusinessKey("UU"), StoredBusiness("UU")},
                      {UseKey("UU", "1"), StoredUse("UU", "1")},
                      {UseKey("UU", "2"), StoredUse("UU", "2")},
                      {UseKey("UU", "3"), StoredUse("UU", "3")},
                      {UseKey("UU", "4"), R"({"lno":"UU","chipSno":4})"},
                      {UseKey("UU", "5"), StoredUse("UU", "5")}},
                     {"INV-UU"},
                     Failed("Unmarshal used info fail,err json: cannot "
                            "unmarshal number into Go struct field "
                            "ChipUsedDto.chipSno of type string "),
                     {kGet, kGet, kRange, kNext}}),
    CaseName);

// --- a realistic invoice, stored through the contract ----------------------

class TransferListFlowTest : public ::testing::Test {
 protected:
  // A session separate from those of the parameterised cases, so the state holds just what the
  // flow stores.
  static void SetUpTestSuite() { session_ = StartWithBatches(kBatchSize); }
  static void TearDownTestSuite() { EndSession(session_); }

  // Runs one storing transaction and checks its answer. The payload is the whole success message,
  // so a refused document is reported at the store and not only by the later search.
  static void Store(const std::string& function, const std::string& document,
                    const std::string& payload) {
    const std::string txid = session_->NewTxid("flow");
    ExpectAnswer(session_->Invoke(txid, {function, document}), txid,
                 Ok(payload));
  }

  static std::unique_ptr<Session> session_;
};

std::unique_ptr<Session> TransferListFlowTest::session_;

// Must equal the lno written out in the documents below, because the expected range is computed
// from it.
const std::string kLno = "LNO-2024-0007";

// Deliberately not in stored form: it has whitespace, another field order, a trailing zero in the
// amount, unescaped < > & and a field named approvedBy that the record does not know.
const std::string kInvoiceDocument = R"({
  "invoiceNo": "INV-88001", "lno": "LNO-2024-0007",
  "id": 17, "cid": 3, "cname": "Vantrel Medical", "uid": 42,
  "userName": "Chen Yu", "idNo": "310101199001011234",
  "mobile": "13800000000", "billingUnit": "Vantrel Medical",
  "billingType": 1, "receiveUnit": "City Hospital", "amount": 1280.50,
  "remark": "paid <in full> & \"on time\"", "invoiceType": 2,
  "ProductCodes": ["P-100", "P-200"], "lnoKeys": ["LNO-2024-0007"],
  "imageKeys": null, "fileKeys": [], "approvedBy": "nobody"
}
)";

const std::string kInvoiceObject =
    R"({"id":17,"cid":3,"cname":"Vantrel Medical","uid":42,)"
    R"("userName":"Chen Yu","idNo":"310101199001011234",)"
    R"("mobile":"13800000000","invoiceNo":"INV-88001",)"
    R"("lno":"LNO-2024-0007","billingUnit":"Vantrel Medical",)"
    R"("billingType":1,"receiveUnit":"City Hospital","amount":1280.5,)"
    R"("remark":"paid \u003cin full\u003e \u0026 \"on time\"",)"
    R"("invoiceType":2,"ProductCodes":["P-100","P-200"],)"
    R"("lnoKeys":["LNO-2024-0007"],"imageKeys":null,"fileKeys":[]})";

// Serves both as the argument of addBusinessInfo and as the expected text in the answer, so it
// must be written in stored form already. Here the amount is a string and keeps its last zero,
// unlike the invoice's number. The chips stay in the given order A7, 3B, C12; they are a list and
// are not sorted like the chip uses. The hospital line is an ordinary literal because a raw string
// would not interpret the \x escapes.
const std::string kBusinessObject =
    R"({"id":5,"cid":3,"cname":"Vantrel Medical","userId":42,)"
    R"("userName":"Chen Yu","idNo":"310101199001011234",)"
    R"("mobile":"13800000000","lno":"LNO-2024-0007",)"
    R"("tradeDate":"2024-03-01","tradeAddress":"12 Harbour Road",)"
    "\"hospital\":\"\xE5\xB8\x82\xE7\xAC\xAC\xE4\xB8\x80\xE5\x8C\xBB\xE9\x99"
    "\xA2\","
    R"("amount":"1280.50","remark":"","createTime":"2024-03-01 09:00",)"
    R"("updateTime":"","imageKeys":["img-1"],"fileKeys":null,"chips":[)"
    R"({"chipSno":"A7","packInfo":"box","packCount":2},)"
    R"({"chipSno":"3B","packInfo":"tray","packCount":1},)"
    R"({"chipSno":"C12","packInfo":"box","packCount":4}]})";

// Like the business object, both input and expected output. The values are inserted unescaped, so
// they may hold no quote, backslash or other character that JSON writes in escaped form.
std::string UseObject(const std::string& chip_sno, const std::string& time) {
  return R"({"lno":"LNO-2024-0007","chipSno":")" + chip_sno +
         R"(","productNo":"P-100","userId":42,"usedTime":")" + time +
         R"(","imageKeys":["use-)" + chip_sno +
         R"("],"fileKeys":null,"videoKeys":[]})";
}

TEST_F(TransferListFlowTest, RealisticInvoiceByteForByte) {
  ASSERT_TRUE(session_->ready());
  Store("addInvoiceInfo", kInvoiceDocument,
        "put INV-88001 invoice info successful!");
  Store("addBusinessInfo", kBusinessObject,
        "put LNO-2024-0007 business info successful!");
  // Stored out of order, so the sorted answer cannot come from the order of storing.
  const std::vector<std::pair<std::string, std::string>> uses = {
      {"A7", "2024-03-02 10:00"},
      {"C12", "2024-03-02 10:20"},
      {"3B", "2024-03-02 10:05"},
      {"b9", "2024-03-03 08:00"}};
  for (const auto& [sno, time] : uses) {
    Store("addUseInfo", UseObject(sno, time),
          "put " + sno + " used info successful!");
  }
  // Checks the stored invoice on its own, so that a wrong conversion while storing can be told
  // from one while answering.
  EXPECT_EQ(session_->peer().GetState(InvoiceKey("INV-88001")), kInvoiceObject);

  const std::string txid = session_->NewTxid("flow-search");
  // Byte order of the first characters gives 3 (33), A (41), C (43), b (62), so the lower-case b9
  // comes last.
  ExpectAnswer(
      session_->Invoke(txid, {"searchTransferList", "INV-88001"}), txid,
      Ok(TransferAnswer(kInvoiceObject, kBusinessObject,
                        {{"3B", UseObject("3B", "2024-03-02 10:05")},
                         {"A7", UseObject("A7", "2024-03-02 10:00")},
                         {"C12", UseObject("C12", "2024-03-02 10:20")},
                         {"b9", UseObject("b9", "2024-03-03 08:00")}})));

  const auto requests = session_->RequestsOf(txid);
  // Fatal, because the checks below index requests 0 to 3. Four uses in batches of three need the
  // range and one kNext.
  ASSERT_EQ(RequestTypes(requests),
            (std::vector<int>{kGet, kGet, kRange, kNext}));
  // The keys are spelled out here and not built with InvoiceKey and BusinessKey, so a wrong prefix
  // in those helpers would show.
  EXPECT_EQ(Shown(requests[0].payload()),
            Shown(GetStatePayload("invoice_info_dto_INV-88001")));
  EXPECT_EQ(Shown(requests[1].payload()),
            Shown(GetStatePayload("biz_info_dto_key_LNO-2024-0007")));
  EXPECT_EQ(Shown(requests[2].payload()),
            Shown(RangePayload(UseRangeStart(kLno), UseRangeEnd(kLno))));
  protos::QueryStateNext next;
  ASSERT_TRUE(next.ParseFromString(requests[3].payload()));
  // The id ties this request to the open range query, so it must not be empty.
  EXPECT_FALSE(next.id().empty());
  // Writing the parsed message again must give the same bytes, which catches a payload that parses
  // well but is encoded in another way.
  EXPECT_EQ(next.SerializeAsString(), requests[3].payload());
  for (const ChaincodeMessage& request : requests) {
    // The channel must be named on each state request of the call, not only on the first.
    EXPECT_EQ(request.channel_id(), "testchannel");
  }
}

}  // namespace
}  // namespace e2e
