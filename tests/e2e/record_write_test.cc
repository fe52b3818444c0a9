// Every add and update transaction through the real process: the answer, and
// the one PUT_STATE a write makes (its key and the stored value byte for
// byte), or no state request at all when the call fails before the store.
// One table of cases per record kind, one chaincode process for all of them.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "answer.h"
#include "session.h"

namespace e2e {
namespace {

using namespace std::string_literals;

// The state change a case expects. Key and value are compared with their full length, so either
// may hold zero bytes, as the key for the invoice number with U+0000 in it does.
struct Write {
  std::string key;
  std::string value;
};

// One row of a table, read in one of three ways. Without write, the call must fail before it sends
// any state request. With write alone, the value must be found in the state afterwards. With write
// and refusal, the same PUT_STATE must still be sent, but the state must stay as it was. A refusal
// therefore needs a write beside it, because a row without write accepts no request at all.
struct WriteCase {
  // Becomes part of the GoogleTest name through CaseName, so it may hold only ASCII letters,
  // digits and underscores and must be unique within its table. Different tables may reuse a name,
  // as with refused_store, because the instantiation prefix keeps them apart.
  const char* name;
  std::vector<std::string> args;  // the function name, then the parameters
  Answer answer;
  std::optional<Write> write;  // the one PUT_STATE; none: no request at all
  // When set, the peer answers the PUT_STATE with ERROR and this payload.
  std::optional<std::string> refusal = std::nullopt;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WriteCase. Without it a failing case would be printed as a dump of the struct's raw bytes.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// The cases of a table share one Session and with it one world state, which nothing here clears
// between cases. That is why each case takes a txid of its own, and why a refused case compares
// the state with what it found beforehand instead of expecting the key to be absent.
class RecordWriteTest : public ::testing::TestWithParam<WriteCase> {
 protected:
  // GoogleTest treats each instantiated table as a suite of its own, so this runs before the first
  // case of each table and starts a new process and emulator for it. A session that did not become
  // ready is kept all the same, and the test body reports it.
  static void SetUpTestSuite() { session_ = std::make_unique<Session>(); }
  // EndSession also checks the exit status and the output, so a process that goes wrong only while
  // shutting down fails here even if its cases passed. It leaves session_ null.
  static void TearDownTestSuite() { EndSession(session_); }

  static std::unique_ptr<Session> session_;
};

std::unique_ptr<Session> RecordWriteTest::session_;

// Builds a hook that answers a PUT_STATE with ERROR and the given payload, so the write never gets
// to the world state. The payload is captured by value because the session stores the hook and
// runs it later, after this function's argument is gone.
emulator::RequestHook RefusePut(std::string payload) {
  return [payload](const ChaincodeMessage& request)
             -> std::optional<emulator::HookAnswer> {
    // Other request types fall through to the normal answer. A call that sent an extra read would
    // thus still run on, and the count of requests in the test would expose it.
    if (request.type() != ChaincodeMessage::PUT_STATE) return std::nullopt;
    return emulator::HookAnswer{
        emulator::MakeAnswer(request, ChaincodeMessage::ERROR, payload)};
  };
}

// Runs one row: note the old state, hook the call if it is to be refused, invoke, then check the
// answer, the recorded request and the resulting state in that order. The answer is checked first
// for failing rows too, so a wrong message and an unwanted request are each reported.
TEST_P(RecordWriteTest, AnswersAndStores) {
  const WriteCase& c = GetParam();
  // Stops here when the chaincode did not register, since no call could be answered.
  ASSERT_TRUE(session_->ready());
  emulator::PeerEmulator& peer = session_->peer();
  const std::string txid = session_->NewTxid("write");
  std::optional<std::string> before;
  // Has to be read before the call. If an earlier case or run had already stored this key, only
  // the old value can show that a refused write changed nothing.
  if (c.write) before = peer.GetState(c.write->key);
  // The hook must be in place before Invoke, which returns only after the PUT_STATE has been
  // answered. The test is whether a refusal is present, not whether it has text: an empty string
  // still refuses.
  if (c.refusal) session_->HookCall(txid, RefusePut(*c.refusal));

  auto completed = session_->Invoke(txid, c.args);
  // Done for every row, hooked or not, as removing an unknown txid does nothing.
  session_->UnhookCall(txid);
  ExpectAnswer(completed, txid, c.answer);

  const std::vector<ChaincodeMessage> requests = session_->RequestsOf(txid);
  if (!c.write) {
    // The streamed text is evaluated only when the expectation fails, that is when there is at
    // least one request, so front() is never called on an empty vector.
    EXPECT_TRUE(requests.empty()) << emulator::Describe(requests.front());
    return;
  }
  // An assertion and not an expectation, because the lines below index the first request. A second
  // request, such as a retry or a read before the write, fails the case as well.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].type(), ChaincodeMessage::PUT_STATE);
  EXPECT_EQ(requests[0].channel_id(), "testchannel");
  // Compares the whole serialized payload, so a difference in member order, escaping or number
  // format in the stored JSON fails, even where the two documents mean the same.
  EXPECT_EQ(Shown(requests[0].payload()),
            Shown(PutStatePayload(c.write->key, c.write->value)));
  if (c.refusal) {
    // The hook answered in place of the world state, so the key must hold its earlier value, or
    // still be absent if it was absent before.
    EXPECT_EQ(peer.GetState(c.write->key), before);
  } else {
    // Guards the dereference on the next line, which would be undefined for a key that is missing.
    ASSERT_TRUE(peer.GetState(c.write->key).has_value());
    EXPECT_EQ(Shown(*peer.GetState(c.write->key)), Shown(c.write->value));
  }
}

// Names a case after its row instead of its index, giving for example
// Company/RecordWriteTest.AnswersAndStores/id_zero. Reordering a table therefore leaves test
// filters valid.
std::string CaseName(const ::testing::TestParamInfo<WriteCase>& info) {
  return info.param.name;
}

// --- companies -------------------------------------------------------------

const std::string kCompanyCount = "add company info expected 1 parameters! ";
// Expected when the decoded id is 0, whether the document says so or is null and leaves the id at
// its default. An empty cname is no error.
const std::string kCompanyCheck = "company info id can not is zero";

// Wraps a JSON reader error the way the company calls report it. The space at the end is part of
// the answer: an empty parameter gives "Unmarshal CompanyInfo fail,err unexpected end of JSON
// input " with that space.
std::string CompanyDecode(const std::string& reader_text) {
  return "Unmarshal CompanyInfo fail,err " + reader_text + " ";
}

// A company holding only an id and a name, as the contract stores it.
std::string CompanyValue(const std::string& id, const std::string& cname) {
  // Both arguments are pasted in unescaped, so id must be the digits of a number and cname must
  // already be in JSON form. Members absent from the input are still written, with an empty string
  // or 0, in this fixed order. The spelling cmpanyAddress is the stored key and must stay: the
  // input member companyAddress does not match it and is dropped.
  return R"({"id":)" + id + R"(,"businessLicense":"","cname":")" + cname +
         R"(","cmpanyAddress":"","companyDesc":"","companyType":"",)"
         R"("contactPhone":"","contacts":"","legalPerson":"","status":0})";
}

INSTANTIATE_TEST_SUITE_P(
    Company, RecordWriteTest,
    ::testing::Values(
        WriteCase{"every_key_in_table_order",
                  {"addCompanyInfo", R"({"cname":"Acme","id":7})"},
                  Ok("put Acme company info successful!"),
                  Write{"company_key_7", CompanyValue("7", "Acme")}},
        WriteCase{
            "all_fields_and_escapes",
            {"updateCompanyInfo",
             R"({"id":8,"businessLicense":"BL-1","cname":"<b> & \"x\"",)"
             R"("cmpanyAddress":"1 Road","companyDesc":"tab\tnl\n\u2028 )"
             R"(\u00e9 \u0000 \u007f \ud800","companyType":"7",)"
             R"("contactPhone":"+86 10","contacts":"\\/","legalPerson":"W",)"
             R"("status":-5})"},
            Ok("put <b> & \"x\" company info successful!"),
            Write{"company_key_8",
                  R"({"id":8,"businessLicense":"BL-1",)"
                  R"("cname":"\u003cb\u003e \u0026 \"x\"",)"
                  R"("cmpanyAddress":"1 Road","companyDesc":"tab\tnl\n\u2028 )"
                  "\xC3\xA9 \\u0000 \x7F \xEF\xBF\xBD"
                  R"(","companyType":"7","contactPhone":"+86 10",)"
                  R"("contacts":"\\/","legalPerson":"W","status":-5})"}},
        WriteCase{
            "id_at_the_unsigned_limit",
            {"addCompanyInfo", R"({"id":18446744073709551615,"cname":"Max",)"
                               R"("status":-9223372036854775808})"},
            Ok("put Max company info successful!"),
            Write{"company_key_18446744073709551615",
                  R"({"id":18446744073709551615,"businessLicense":"",)"
                  R"("cname":"Max","cmpanyAddress":"","companyDesc":"",)"
                  R"("companyType":"","contactPhone":"","contacts":"",)"
                  R"("legalPerson":"","status":-9223372036854775808})"}},
        WriteCase{"id_beyond_the_unsigned_limit",
                  {"addCompanyInfo", R"({"id":18446744073709551616})"},
                  Failed(CompanyDecode(
                      "json: cannot unmarshal number 18446744073709551616 "
                      "into Go struct field CompanyInfo.id of type uint64")),
                  std::nullopt},
        WriteCase{"no_parameter",
                  {"addCompanyInfo"},
                  Failed(kCompanyCount),
                  std::nullopt},
        WriteCase{"two_parameters",
                  {"updateCompanyInfo", R"({"id":7})", "{}"},
                  Failed(kCompanyCount),
                  std::nullopt},
        WriteCase{"empty_parameter",
                  {"addCompanyInfo", ""},
                  Failed(CompanyDecode("unexpected end of JSON input")),
                  std::nullopt},
        WriteCase{"id_zero",
                  {"addCompanyInfo", R"({"id":0,"cname":"Zero"})"},
                  Failed(kCompanyCheck),
                  std::nullopt},
        WriteCase{"null_document",
                  {"addCompanyInfo", "null"},
                  Failed(kCompanyCheck),
                  std::nullopt},
        WriteCase{"empty_name",
                  {"addCompanyInfo", R"({"id":11})"},
                  Ok("put  company info successful!"),
                  Write{"company_key_11", CompanyValue("11", "")}},
        WriteCase{"key_case_and_unknown_member",
                  {"addCompanyInfo",
                   R"({"ID":12,"Cname":"Case","companyAddress":"gone"})"},
                  Ok("put Case company info successful!"),
                  Write{"company_key_12", CompanyValue("12", "Case")}},
        WriteCase{"refused_store",
                  {"addCompanyInfo", R"({"id":13,"cname":"Refused"})"},
                  Failed("put company info err: putState company_key_13 data "
                         "fail,err: ledger refused"),
                  Write{"company_key_13", CompanyValue("13", "Refused")},
                  "ledger refused"}),
    CaseName);

// --- invoices --------------------------------------------------------------

const std::string kInvoiceCount = "add invoice info expected 1 parameters! ";
// Expected for a number that is empty, missing or exactly one space. Two spaces or a tab count as
// a real number and are stored.
const std::string kInvoiceCheck = "invoice info InvoiceNo can not is null";

// The invoice form of the decoding error, again ending in a space. Its prefix says "invoice info"
// where the reader's own text names the type InvoiceInfoDto.
std::string InvoiceDecode(const std::string& reader_text) {
  return "Unmarshal invoice info fail,err " + reader_text + " ";
}

// An invoice holding only its number (already in JSON form), as stored.
std::string InvoiceValue(const std::string& invoice_no_json) {
  // The argument goes in as it is, so a caller passes a tab as a backslash and a t, not as the tab
  // byte. Lists that were not given are stored as null, and ProductCodes is the one key here with
  // a capital first letter. The amount is a number, unlike the string of a business record.
  return R"({"id":0,"cid":0,"cname":"","uid":0,"userName":"","idNo":"",)"
         R"("mobile":"","invoiceNo":")" +
         invoice_no_json +
         R"(","lno":"","billingUnit":"","billingType":0,"receiveUnit":"",)"
         R"("amount":0,"remark":"","invoiceType":0,"ProductCodes":null,)"
         R"("lnoKeys":null,"imageKeys":null,"fileKeys":null})";
}

INSTANTIATE_TEST_SUITE_P(
    Invoice, RecordWriteTest,
    ::testing::Values(
        WriteCase{"only_the_number",
                  {"addInvoiceInfo", R"({"invoiceNo":"INV-1"})"},
                  Ok("put INV-1 invoice info successful!"),
                  Write{"invoice_info_dto_INV-1", InvoiceValue("INV-1")}},
        WriteCase{
            "every_field_nulls_and_empty_lists",
            {"updateInvoiceInfo",
             R"({"id":18446744073709551615,"cid":2,"cname":"Acme & Co",)"
             R"("uid":18446744073709551615,"userName":"Li","idNo":"ID-9",)"
             R"("mobile":"138","invoiceNo":"INV-FULL","lno":"L-9",)"
             R"("billingUnit":"Unit","billingType":-9223372036854775808,)"
             R"("receiveUnit":"Recv","amount":12.50,"remark":"r\"q\"",)"
             R"("invoiceType":-1,"productcodes":["P-1",""],"lnoKeys":[],)"
             R"("imageKeys":null,"extra":{"a":[1,2]}})"},
            Ok("put INV-FULL invoice info successful!"),
            Write{"invoice_info_dto_INV-FULL",
                  R"({"id":18446744073709551615,"cid":2,)"
                  R"("cname":"Acme \u0026 Co","uid":18446744073709551615,)"
                  R"("userName":"Li","idNo":"ID-9","mobile":"138",)"
                  R"("invoiceNo":"INV-FULL","lno":"L-9","billingUnit":"Unit",)"
                  R"("billingType":-9223372036854775808,"receiveUnit":"Recv",)"
                  R"("amount":12.5,"remark":"r\"q\"","invoiceType":-1,)"
                  R"("ProductCodes":["P-1",""],"lnoKeys":[],"imageKeys":null,)"
                  R"("fileKeys":null})"}},
        WriteCase{"one_space_is_blank",
                  {"addInvoiceInfo", R"({"invoiceNo":" "})"},
                  Failed(kInvoiceCheck),
                  std::nullopt},
        WriteCase{"empty_number",
                  {"addInvoiceInfo", R"({"invoiceNo":"","lno":"L"})"},
                  Failed(kInvoiceCheck),
                  std::nullopt},
        WriteCase{"empty_object",
                  {"updateInvoiceInfo", "{}"},
                  Failed(kInvoiceCheck),
                  std::nullopt},
        WriteCase{"two_spaces_are_not_blank",
                  {"addInvoiceInfo", R"({"invoiceNo":"  "})"},
                  Ok("put    invoice info successful!"),
                  Write{"invoice_info_dto_  ", InvoiceValue("  ")}},
        WriteCase{"escaped_tab",
                  {"addInvoiceInfo", R"({"invoiceNo":"\t"})"},
                  Ok("put \t invoice info successful!"),
                  Write{"invoice_info_dto_\t", InvoiceValue("\\t")}},
        WriteCase{"zero_byte_slash_and_accent",
                  {"addInvoiceInfo", R"({"invoiceNo":"a\u0000b/\u00e9"})"},
                  Ok("put a\0b/\xC3\xA9 invoice info successful!"s),
                  Write{"invoice_info_dto_a\0b/\xC3\xA9"s,
                        InvoiceValue("a\\u0000b/\xC3\xA9")}},
        WriteCase{"invalid_utf8_becomes_the_replacement_character",
                  {"addInvoiceInfo", "{\"invoiceNo\":\"N\xFF\"}"},
                  Ok("put N\xEF\xBF\xBD invoice info successful!"),
                  Write{"invoice_info_dto_N\xEF\xBF\xBD",
                        InvoiceValue("N\xEF\xBF\xBD")}},
        WriteCase{
            "raw_tab_in_a_string",
            {"addInvoiceInfo", "{\"invoiceNo\":\"a\tb\"}"},
            Failed(InvoiceDecode("invalid character '\\t' in string literal")),
            std::nullopt},
        WriteCase{"negative_uid",
                  {"addInvoiceInfo", R"({"invoiceNo":"I","uid":-1})"},
                  Failed(InvoiceDecode(
                      "json: cannot unmarshal number -1 into Go struct field "
                      "InvoiceInfoDto.uid of type uint64")),
                  std::nullopt},
        WriteCase{"no_parameter",
                  {"updateInvoiceInfo"},
                  Failed(kInvoiceCount),
                  std::nullopt},
        WriteCase{"two_parameters",
                  {"addInvoiceInfo", R"({"invoiceNo":"INV-1"})", ""},
                  Failed(kInvoiceCount),
                  std::nullopt},
        WriteCase{"empty_parameter",
                  {"addInvoiceInfo", ""},
                  Failed(InvoiceDecode("unexpected end of JSON input")),
                  std::nullopt},
        WriteCase{
            "refused_store",
            {"addInvoiceInfo", R"({"invoiceNo":"INV-REFUSED"})"},
            Failed("put invoice info err: putState "
                   "invoice_info_dto_INV-REFUSED data fail,err: no "
                   "\xE7\xA9\xBA space"),
            Write{"invoice_info_dto_INV-REFUSED", InvoiceValue("INV-REFUSED")},
            "no \xE7\xA9\xBA space"}),
    CaseName);

// --- business records ------------------------------------------------------

const std::string kBusinessCount = "add business info expected 1 parameters! ";
// The same blank rule as for invoices, applied to lno. The chip use table expects this very text
// too, written out there, so a change of wording touches both tables.
const std::string kBusinessCheck = "business info Lno can not is null";

// The business form of the decoding error. Only this prefix is fixed here; the reader's text
// carries the path of the offending member, which for a nested one looks like
// ChipPacking.chips.packCount.
std::string BusinessDecode(const std::string& reader_text) {
  return "Unmarshal BizInfoDto fail,err " + reader_text + " ";
}

// A business record holding only its lno (in JSON form) and the given
// list members, as stored.
std::string BusinessValue(const std::string& lno_json,
                          const std::string& lists =
                              R"("imageKeys":null,"fileKeys":null,)"
                              R"("chips":null)") {
  // The text before lists already ends in a comma and the closing brace follows it, so lists must
  // hold the three last members in stored order, with no comma at either end. An empty string
  // would leave a dangling comma and no valid JSON.
  return R"({"id":0,"cid":0,"cname":"","userId":0,"userName":"","idNo":"",)"
         R"("mobile":"","lno":")" +
         lno_json +
         R"(","tradeDate":"","tradeAddress":"","hospital":"","amount":"",)"
         R"("remark":"","createTime":"","updateTime":"",)" +
         lists + "}";
}

// In the chips list a null element becomes a packing with empty strings and count 0, missing
// members are filled in the same way, and the repeated serial number A7 is kept twice, so four
// elements in give four out. The amount must be a string: 12.5 as a number fails, and that message
// omits the number, while a packCount one above the unsigned limit is quoted in full. The refused
// row uses an empty refusal, so the answer ends right after "fail,err: ".
INSTANTIATE_TEST_SUITE_P(
    Business, RecordWriteTest,
    ::testing::Values(
        WriteCase{"only_the_lno",
                  {"addBusinessInfo", R"({"lno":"BIZ-1"})"},
                  Ok("put BIZ-1 business info successful!"),
                  Write{"biz_info_dto_key_BIZ-1", BusinessValue("BIZ-1")}},
        WriteCase{
            "every_field_and_packings",
            {"updateBusinessInfo",
             R"({"id":1,"cid":18446744073709551615,"cname":"C","userId":3,)"
             R"("userName":"U","idNo":"I","mobile":"M","lno":"BIZ-FULL",)"
             R"("tradeDate":"2024-03-01","tradeAddress":"<addr>",)"
             R"("hospital":"H","amount":"12.50","remark":"",)"
             R"("createTime":"t1","updateTime":"t2","imageKeys":["i1"],)"
             R"("fileKeys":[],"chips":[{"chipSno":"A7","packInfo":"box",)"
             R"("packCount":18446744073709551615},{"packInfo":"tray"},null,)"
             R"({"chipSno":"A7","packCount":0,"extra":"x"}]})"},
            Ok("put BIZ-FULL business info successful!"),
            Write{"biz_info_dto_key_BIZ-FULL",
                  R"({"id":1,"cid":18446744073709551615,"cname":"C",)"
                  R"("userId":3,"userName":"U","idNo":"I","mobile":"M",)"
                  R"("lno":"BIZ-FULL","tradeDate":"2024-03-01",)"
                  R"("tradeAddress":"\u003caddr\u003e","hospital":"H",)"
                  R"("amount":"12.50","remark":"","createTime":"t1",)"
                  R"("updateTime":"t2","imageKeys":["i1"],"fileKeys":[],)"
                  R"("chips":[{"chipSno":"A7","packInfo":"box",)"
                  R"("packCount":18446744073709551615},{"chipSno":"",)"
                  R"("packInfo":"tray","packCount":0},{"chipSno":"",)"
                  R"("packInfo":"","packCount":0},{"chipSno":"A7",)"
                  R"("packInfo":"","packCount":0}]})"}},
        WriteCase{"empty_lists",
                  {"addBusinessInfo",
                   R"({"lno":"BIZ-E","imageKeys":[],"fileKeys":[],)"
                   R"("chips":[]})"},
                  Ok("put BIZ-E business info successful!"),
                  Write{"biz_info_dto_key_BIZ-E",
                        BusinessValue("BIZ-E", R"("imageKeys":[],)"
                                               R"("fileKeys":[],"chips":[])")}},
        WriteCase{"one_space_is_blank",
                  {"addBusinessInfo", R"({"lno":" "})"},
                  Failed(kBusinessCheck),
                  std::nullopt},
        WriteCase{"null_document",
                  {"updateBusinessInfo", "null"},
                  Failed(kBusinessCheck),
                  std::nullopt},
        WriteCase{"two_spaces_are_not_blank",
                  {"addBusinessInfo", R"({"lno":"  "})"},
                  Ok("put    business info successful!"),
                  Write{"biz_info_dto_key_  ", BusinessValue("  ")}},
        WriteCase{"escaped_lno",
                  {"addBusinessInfo", R"({"lno":"L\u002fx\"q"})"},
                  Ok("put L/x\"q business info successful!"),
                  Write{"biz_info_dto_key_L/x\"q", BusinessValue("L/x\\\"q")}},
        WriteCase{"amount_as_a_number",
                  {"addBusinessInfo", R"({"lno":"L","amount":12.5})"},
                  Failed(BusinessDecode(
                      "json: cannot unmarshal number into Go struct field "
                      "BizInfoDto.amount of type string")),
                  std::nullopt},
        WriteCase{
            "pack_count_beyond_the_unsigned_limit",
            {"addBusinessInfo",
             R"({"lno":"L","chips":[{"packCount":18446744073709551616}]})"},
            Failed(BusinessDecode(
                "json: cannot unmarshal number 18446744073709551616 "
                "into Go struct field ChipPacking.chips.packCount of "
                "type uint64")),
            std::nullopt},
        WriteCase{"no_parameter",
                  {"addBusinessInfo"},
                  Failed(kBusinessCount),
                  std::nullopt},
        WriteCase{"two_parameters",
                  {"updateBusinessInfo", R"({"lno":"L"})", R"({"lno":"L"})"},
                  Failed(kBusinessCount),
                  std::nullopt},
        WriteCase{"empty_parameter",
                  {"addBusinessInfo", ""},
                  Failed(BusinessDecode("unexpected end of JSON input")),
                  std::nullopt},
        WriteCase{
            "refused_store",
            {"addBusinessInfo", R"({"lno":"BIZ-REFUSED"})"},
            Failed("put business info err: putState "
                   "biz_info_dto_key_BIZ-REFUSED data fail,err: "),
            Write{"biz_info_dto_key_BIZ-REFUSED", BusinessValue("BIZ-REFUSED")},
            ""}),
    CaseName);

// --- chip uses -------------------------------------------------------------

const std::string kUseCount = "add used info expected 1 parameters! ";
// Precedes the text of NotAllowed when the composite key cannot be built. That happens after the
// lno check and before the store, so such rows expect no request.
const std::string kUseKeyError = "create used info composite key err: ";

// The chip use form of the decoding error, with the same trailing space as the other kinds.
std::string UseDecode(const std::string& reader_text) {
  return "Unmarshal used info fail,err " + reader_text + " ";
}

std::string NotAllowed(const std::string& character, int position) {
  return "input contain unicode " + character + " starting at position [" +
         std::to_string(position) +
         "]. U+0000 and U+10FFFF are not allowed in the input attribute of a "
         "composite key";
}

// A chip use holding only its lno and serial number (in JSON form).
std::string UseValue(const std::string& lno_json,
                     const std::string& chip_sno_json) {
  // Both arguments must already be in JSON form. The stored order puts lno before chipSno even
  // when the input has them the other way round.
  return R"({"lno":")" + lno_json + R"(","chipSno":")" + chip_sno_json +
         R"(","productNo":"","userId":0,"usedTime":"","imageKeys":null,)"
         R"("fileKeys":null,"videoKeys":null})";
}

// The key joins lno and serial number with zero bytes, as the refused row spells out, which is why
// U+0000 in either part is an error here although an invoice number may contain it. Only lno must
// not be blank: an empty or missing serial number is stored, and the answer then has two spaces
// after "put". The parts are checked in order, so with both bad the lno is named, at position 1
// after the single byte L. The answer to a refusal must carry the zero bytes of the key unchanged.
INSTANTIATE_TEST_SUITE_P(
    ChipUse, RecordWriteTest,
    ::testing::Values(
        WriteCase{"composite_key_and_every_key",
                  {"addUseInfo", R"({"chipSno":"S-1","lno":"L-1"})"},
                  Ok("put S-1 used info successful!"),
                  Write{UseKey("L-1", "S-1"), UseValue("L-1", "S-1")}},
        WriteCase{
            "every_field",
            {"addUseInfo",
             R"({"lno":"L-2","chipSno":"S-2","productNo":"P&1",)"
             R"("userId":18446744073709551615,"usedTime":"2024-03-02",)"
             R"("imageKeys":["a","b"],"fileKeys":[],"videoKeys":null,)"
             R"("other":[null]})"},
            Ok("put S-2 used info successful!"),
            Write{UseKey("L-2", "S-2"),
                  R"({"lno":"L-2","chipSno":"S-2","productNo":"P\u00261",)"
                  R"("userId":18446744073709551615,"usedTime":"2024-03-02",)"
                  R"("imageKeys":["a","b"],"fileKeys":[],"videoKeys":null})"}},
        WriteCase{"empty_serial_number",
                  {"addUseInfo", R"({"lno":"L-3","chipSno":""})"},
                  Ok("put  used info successful!"),
                  Write{UseKey("L-3", ""), UseValue("L-3", "")}},
        WriteCase{"absent_serial_number",
                  {"addUseInfo", R"({"lno":"L-4"})"},
                  Ok("put  used info successful!"),
                  Write{UseKey("L-4", ""), UseValue("L-4", "")}},
        WriteCase{"one_space_lno_is_blank",
                  {"addUseInfo", R"({"lno":" ","chipSno":"S"})"},
                  Failed("business info Lno can not is null"),
                  std::nullopt},
        WriteCase{"null_document",
                  {"addUseInfo", "null"},
                  Failed("business info Lno can not is null"),
                  std::nullopt},
        WriteCase{"two_space_lno_is_not_blank",
                  {"addUseInfo", R"({"lno":"  ","chipSno":"S"})"},
                  Ok("put S used info successful!"),
                  Write{UseKey("  ", "S"), UseValue("  ", "S")}},
        WriteCase{"zero_character_in_lno",
                  {"addUseInfo", R"({"lno":"abc\u0000","chipSno":"S"})"},
                  Failed(kUseKeyError + NotAllowed("U+0000", 3)),
                  std::nullopt},
        WriteCase{
            "last_character_escaped_in_serial_number",
            {"addUseInfo", R"({"lno":"L","chipSno":"\u00e9\udbff\udfff"})"},
            Failed(kUseKeyError + NotAllowed("U+10FFFF", 2)),
            std::nullopt},
        WriteCase{
            "last_character_raw_in_lno",
            {"addUseInfo", "{\"lno\":\"\xF4\x8F\xBF\xBF\",\"chipSno\":\"S\"}"},
            Failed(kUseKeyError + NotAllowed("U+10FFFF", 0)),
            std::nullopt},
        WriteCase{
            "both_parts_bad_names_the_lno",
            {"addUseInfo", R"({"lno":"L\udbff\udfff","chipSno":"\u0000"})"},
            Failed(kUseKeyError + NotAllowed("U+10FFFF", 1)),
            std::nullopt},
        WriteCase{"negative_user_id",
                  {"addUseInfo", R"({"lno":"L","userId":-1})"},
                  Failed(UseDecode(
                      "json: cannot unmarshal number -1 into Go struct field "
                      "ChipUsedDto.userId of type uint64")),
                  std::nullopt},
        WriteCase{
            "no_parameter", {"addUseInfo"}, Failed(kUseCount), std::nullopt},
        WriteCase{"two_parameters",
                  {"addUseInfo", R"({"lno":"L"})", R"({"lno":"L"})"},
                  Failed(kUseCount),
                  std::nullopt},
        WriteCase{"empty_parameter",
                  {"addUseInfo", ""},
                  Failed(UseDecode("unexpected end of JSON input")),
                  std::nullopt},
        WriteCase{"refused_store_keeps_the_zero_bytes",
                  {"addUseInfo", R"({"lno":"L-9","chipSno":"S-9"})"},
                  Failed("put used info err: putState \0used_key\0L-9\0S-9\0 "
                         "data fail,err: refused"s),
                  Write{UseKey("L-9", "S-9"), UseValue("L-9", "S-9")},
                  "refused"}),
    CaseName);

// A peer's refusal whose text is not valid UTF-8 cannot stand in a Response
// message: the call is answered ERROR with the encoding failure instead.
TEST(RefusalTextTest, NotUtf8RefusalIsAnsweredAsError) {
  // A session of its own, so the test can end it and check the exit status itself.
  Session session;
  ASSERT_TRUE(session.ready());
  const std::string txid = session.NewTxid("refusal");
  // The byte FF can never occur in UTF-8, so the refusal cannot be copied into a protobuf string
  // field.
  session.HookCall(txid, RefusePut("bad \xFF text"));
  auto answer =
      session.Invoke(txid, {"addCompanyInfo", R"({"id":31,"cname":"N"})"});
  // The lines below dereference the answer, so a call that got none must stop here.
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->type(), ChaincodeMessage::ERROR)
      << emulator::Describe(*answer);
  EXPECT_EQ(answer->txid(), txid);
  EXPECT_EQ(answer->payload(),
            "proto: field \"protos.Response.Message\" contains invalid UTF-8");
  // The write did go out, once: the failure arises from the peer's answer and not before the
  // store.
  EXPECT_EQ(session.RequestsOf(txid).size(), 1u);
  // The encoding failure must cost only the one call. The process has to live on until the stream
  // ends and then exit normally.
  EXPECT_EQ(session.End().exit_status, 0);
}

}  // namespace
}  // namespace e2e
