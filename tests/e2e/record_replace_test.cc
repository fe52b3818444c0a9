// Add and update are one operation: through the real process, each name
// creates a record that was never stored and replaces a stored one whole,
// with the same answer for the same document. One row per record kind.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "answer.h"
#include "session.h"

namespace e2e {
namespace {

// One record kind, with a full and a partial document. Both must lead to the same key and the same
// success text, so the partial one keeps the fields those are built from.
struct ReplaceCase {
  const char* name;
  std::string add;     // transaction names
  std::string update;  // the same as add where the kind has no update
  std::string key;
  std::string full_document;
  // Equals full_document in these rows, because the documents are already written in the
  // contract's field order and without spaces.
  std::string full_value;
  std::string partial_document;
  // What the partial document is stored as: each field it leaves out appears with its zero value,
  // such as 0, an empty text or null.
  std::string partial_value;
  std::string payload;  // the success payload of both documents
};

void PrintTo(const ReplaceCase& c, std::ostream* os) { *os << c.name; }

// The kinds share one session and one state; they do not disturb each other because each row has a
// key of its own.
class RecordReplaceTest : public ::testing::TestWithParam<ReplaceCase> {
 protected:
  static void SetUpTestSuite() { session_ = std::make_unique<Session>(); }
  static void TearDownTestSuite() { EndSession(session_); }

  // Runs one write and checks its answer, its one PUT_STATE and the value
  // stored afterwards.
  static void WriteAndCheck(const std::string& name,
                            const std::string& document,
                            const std::string& stored) {
    // GetParam works in this static helper because GoogleTest keeps the parameter statically; it
    // is valid only while a parameterized test runs.
    const ReplaceCase& c = GetParam();
    // A new txid for each write keeps RequestsOf to the requests of this write alone.
    const std::string txid = session_->NewTxid("replace");
    ExpectAnswer(session_->Invoke(txid, {name, document}), txid, Ok(c.payload));
    const auto requests = session_->RequestsOf(txid);
    // Exactly one request means no read before the write: an add cannot notice a record already
    // there, nor an update one that is missing. The check also has to come before the index below.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(Shown(requests[0].payload()),
              Shown(PutStatePayload(c.key, stored)));
    // GetState returns an optional, so an absent record fails this comparison as well.
    EXPECT_EQ(session_->peer().GetState(c.key), stored);
  }

  static std::unique_ptr<Session> session_;
};

std::unique_ptr<Session> RecordReplaceTest::session_;

// The four writes are an update on an absent key, an add over a full record, an add over a partial
// one and an update over a full one. Merging instead of replacing would show at the second and
// fourth write: company 21 would keep status 3 where 0 is expected.
TEST_P(RecordReplaceTest, EitherNameCreatesAndReplacesWhole) {
  const ReplaceCase& c = GetParam();
  ASSERT_TRUE(session_->ready());
  // Without this the first write could be a replacement, and the test would not show that update
  // creates a record.
  ASSERT_FALSE(session_->peer().GetState(c.key).has_value());
  WriteAndCheck(c.update, c.full_document, c.full_value);
  WriteAndCheck(c.add, c.partial_document, c.partial_value);
  WriteAndCheck(c.add, c.full_document, c.full_value);
  WriteAndCheck(c.update, c.partial_document, c.partial_value);
}

// The key follows from the document: id 21 gives company_key_21, and the chip-use key is built
// from lno and chipSno. In the partial invoice, ProductCodes given as null and lnoKeys left out
// are both stored as null, while fileKeys given as [] stays an empty list. The chip-use row passes
// addUseInfo for both names, so its four writes check that one transaction creates and replaces.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RecordReplaceTest,
    ::testing::Values(
        ReplaceCase{
            "company", "addCompanyInfo", "updateCompanyInfo", "company_key_21",
            R"({"id":21,"businessLicense":"B","cname":"Old","cmpanyAddress":)"
            R"("A","companyDesc":"D","companyType":"T","contactPhone":"P",)"
            R"("contacts":"C","legalPerson":"L","status":3})",
            R"({"id":21,"businessLicense":"B","cname":"Old","cmpanyAddress":)"
            R"("A","companyDesc":"D","companyType":"T","contactPhone":"P",)"
            R"("contacts":"C","legalPerson":"L","status":3})",
            R"({"id":21,"cname":"Old"})",
            R"({"id":21,"businessLicense":"","cname":"Old","cmpanyAddress":)"
            R"("","companyDesc":"","companyType":"","contactPhone":"",)"
            R"("contacts":"","legalPerson":"","status":0})",
            "put Old company info successful!"},
        ReplaceCase{
            "invoice", "addInvoiceInfo", "updateInvoiceInfo",
            "invoice_info_dto_INV-R",
            R"({"id":1,"cid":2,"cname":"C","uid":3,"userName":"U","idNo":"I",)"
            R"("mobile":"M","invoiceNo":"INV-R","lno":"L","billingUnit":"B",)"
            R"("billingType":4,"receiveUnit":"R","amount":5.5,"remark":"X",)"
            R"("invoiceType":6,"ProductCodes":["P"],"lnoKeys":["L"],)"
            R"("imageKeys":["I"],"fileKeys":["F"]})",
            R"({"id":1,"cid":2,"cname":"C","uid":3,"userName":"U","idNo":"I",)"
            R"("mobile":"M","invoiceNo":"INV-R","lno":"L","billingUnit":"B",)"
            R"("billingType":4,"receiveUnit":"R","amount":5.5,"remark":"X",)"
            R"("invoiceType":6,"ProductCodes":["P"],"lnoKeys":["L"],)"
            R"("imageKeys":["I"],"fileKeys":["F"]})",
            R"({"invoiceNo":"INV-R","ProductCodes":null,"fileKeys":[]})",
            R"({"id":0,"cid":0,"cname":"","uid":0,"userName":"","idNo":"",)"
            R"("mobile":"","invoiceNo":"INV-R","lno":"","billingUnit":"",)"
            R"("billingType":0,"receiveUnit":"","amount":0,"remark":"",)"
            R"("invoiceType":0,"ProductCodes":null,"lnoKeys":null,)"
            R"("imageKeys":null,"fileKeys":[]})",
            "put INV-R invoice info successful!"},
        ReplaceCase{
            "business", "addBusinessInfo", "updateBusinessInfo",
            "biz_info_dto_key_BIZ-R",
            R"({"id":1,"cid":2,"cname":"C","userId":3,"userName":"U",)"
            R"("idNo":"I","mobile":"M","lno":"BIZ-R","tradeDate":"D",)"
            R"("tradeAddress":"A","hospital":"H","amount":"9","remark":"R",)"
            R"("createTime":"c","updateTime":"u","imageKeys":["i"],)"
            R"("fileKeys":["f"],"chips":[{"chipSno":"S","packInfo":"p",)"
            R"("packCount":2}]})",
            R"({"id":1,"cid":2,"cname":"C","userId":3,"userName":"U",)"
            R"("idNo":"I","mobile":"M","lno":"BIZ-R","tradeDate":"D",)"
            R"("tradeAddress":"A","hospital":"H","amount":"9","remark":"R",)"
            R"("createTime":"c","updateTime":"u","imageKeys":["i"],)"
            R"("fileKeys":["f"],"chips":[{"chipSno":"S","packInfo":"p",)"
            R"("packCount":2}]})",
            R"({"lno":"BIZ-R"})",
            R"({"id":0,"cid":0,"cname":"","userId":0,"userName":"",)"
            R"("idNo":"","mobile":"","lno":"BIZ-R","tradeDate":"",)"
            R"("tradeAddress":"","hospital":"","amount":"","remark":"",)"
            R"("createTime":"","updateTime":"","imageKeys":null,)"
            R"("fileKeys":null,"chips":null})",
            "put BIZ-R business info successful!"},
        ReplaceCase{
            "chip_use", "addUseInfo", "addUseInfo", UseKey("L-R", "S-R"),
            R"({"lno":"L-R","chipSno":"S-R","productNo":"P","userId":7,)"
            R"("usedTime":"t","imageKeys":["i"],"fileKeys":["f"],)"
            R"("videoKeys":["v"]})",
            R"({"lno":"L-R","chipSno":"S-R","productNo":"P","userId":7,)"
            R"("usedTime":"t","imageKeys":["i"],"fileKeys":["f"],)"
            R"("videoKeys":["v"]})",
            R"({"lno":"L-R","chipSno":"S-R"})",
            R"({"lno":"L-R","chipSno":"S-R","productNo":"","userId":0,)"
            R"("usedTime":"","imageKeys":null,"fileKeys":null,)"
            R"("videoKeys":null})",
            "put S-R used info successful!"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace e2e
