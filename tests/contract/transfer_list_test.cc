// "searchTransferList": the joined answer byte for byte, the chip-use map's
// order, and every failure of the query.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "contract_call.h"

namespace vantrel::testing {
namespace {

// Builds the stored key: NUL, the name, NUL, then each attribute closed by a NUL. UsedKey("L-1",
// "A7") is 10 + 3 + 1 + 2 + 1 = 17 bytes. The tests use it to store uses without going through
// addUseInfo.
std::string UsedKey(std::string_view lno, std::string_view sno) {
  std::string key("\0used_key\0", 10);
  key += lno;
  key += '\0';
  key += sno;
  key += '\0';
  return key;
}

const std::string kInvoice =
    R"({"id":1,"cid":2,"cname":"Acme","uid":3,"userName":"Li","idNo":"X1",)"
    R"("mobile":"139","invoiceNo":"INV-1","lno":"L-1","billingUnit":"Acme",)"
    R"("billingType":1,"receiveUnit":"Hosp \u0026 Co","amount":99.9,)"
    R"("remark":"","invoiceType":0,"ProductCodes":["P"],"lnoKeys":["L-1"],)"
    R"("imageKeys":null,"fileKeys":[]})";

const std::string kBusiness =
    R"({"id":9,"cid":2,"cname":"Acme","userId":3,"userName":"Li","idNo":"X1",)"
    R"("mobile":"139","lno":"L-1","tradeDate":"2024-01-02",)"
    R"("tradeAddress":"Road 1","hospital":"Hosp","amount":"99.90","remark":"",)"
    R"("createTime":"t1","updateTime":"t2","imageKeys":[],"fileKeys":null,)"
    R"("chips":[{"chipSno":"A7","packInfo":"box","packCount":1},)"
    R"({"chipSno":"3B","packInfo":"box","packCount":2}]})";

std::string Use(std::string_view lno, std::string_view sno,
                std::string_view product = "P") {
  return R"({"lno":")" + std::string(lno) + R"(","chipSno":")" +
         std::string(sno) + R"(","productNo":")" + std::string(product) +
         R"(","userId":3,"usedTime":"t3","imageKeys":["i"],"fileKeys":null,)"
         R"("videoKeys":[]})";
}

std::string Answer(std::string_view uses) {
  return R"({"invoice_info":)" + kInvoice + R"(,"bussiness_info":)" +
         kBusiness + R"(,"chip_used_dto_s":)" + std::string(uses) + "}";
}

// An invoice, its business record and two chip uses, stored through the
// contract itself.
MemoryStub StoredThroughTheContract() {
  MemoryStub stub;
  EXPECT_EQ(Call(stub, "addInvoiceInfo", {kInvoice}).status, shim::kOk);
  EXPECT_EQ(Call(stub, "addBusinessInfo", {kBusiness}).status, shim::kOk);
  EXPECT_EQ(Call(stub, "addUseInfo", {Use("L-1", "A7")}).status, shim::kOk);
  EXPECT_EQ(Call(stub, "addUseInfo", {Use("L-1", "3B")}).status, shim::kOk);
  // Drops the setup's writes, so that request indexes in the tests count from the query: 0 is the
  // invoice read, 1 the business read, 2 the range and 3 the first fetch of a further batch.
  stub.ClearRequests();
  return stub;
}

TEST(TransferList, JoinsInvoiceBusinessRecordAndUsesByteForByte) {
  MemoryStub stub = StoredThroughTheContract();
  EXPECT_EQ(Call(stub, "searchTransferList", {"INV-1"}),
            shim::Success(Answer(R"({"3B":)" + Use("L-1", "3B") + R"(,"A7":)" +
                                 Use("L-1", "A7") + "}")));
  // The lno L-1 is not a parameter: it comes from the decoded invoice and selects both the
  // business record and the range. The range end is the start plus the four UTF-8 bytes of
  // U+10FFFF, 14 + 4 = 18 bytes. No fetch follows, because both uses arrive with the range's
  // answer.
  EXPECT_EQ(stub.requests(),
            (std::vector<Request>{
                Request::Get("invoice_info_dto_INV-1"),
                Request::Get("biz_info_dto_key_L-1"),
                Request::Range(
                    std::string("\0used_key\0L-1\0", 14),
                    std::string("\0used_key\0L-1\0\xF4\x8F\xBF\xBF", 18))}));
}

TEST(TransferList, WritesTheMapInByteOrderWithTheLaterUseWinning) {
  struct Case {
    std::string label;
    std::vector<std::pair<std::string, std::string>> uses;  // key, value
    std::string map;
  };
  // The key of L-10 has '0' where the end of the L-1 range has NUL, so it sorts after it; the key
  // of L- has NUL where the start has '1', so it sorts before it. The map key is the decoded
  // chipSno, so k1 and k2 both write Z and the later one stays. Sorting uses decoded bytes: "B"
  // (0x42), "a" (0x61), "a<", "b", then 0xC3. In the last row field names match whatever their
  // case, the unknown field is dropped and absent ones get zero values.
  const std::vector<Case> cases = {
      {"no use: an empty object", {}, "{}"},
      {"uses of a longer lno are not listed",
       {{UsedKey("L-10", "A"), Use("L-10", "A")},
        {UsedKey("L-", "B"), Use("L-", "B")}},
       "{}"},
      {"the later of two uses with one serial number wins",
       {{UsedKey("L-1", "k1"), Use("L-1", "Z", "first")},
        {UsedKey("L-1", "k2"), Use("L-1", "Z", "second")}},
       R"({"Z":)" + Use("L-1", "Z", "second") + "}"},
      {"entered under its own serial number, not its key's",
       {{UsedKey("L-1", "key"), Use("L-1", "own")}},
       R"({"own":)" + Use("L-1", "own") + "}"},
      {"the empty serial number first, then byte order",
       {{UsedKey("L-1", "b"), Use("L-1", "b")},
        {UsedKey("L-1", "\xC3\xA9"), Use("L-1", "\xC3\xA9")},
        {UsedKey("L-1", "B"), Use("L-1", "B")},
        {UsedKey("L-1", "a<"), Use("L-1", "a<")},
        {UsedKey("L-1", "a"), Use("L-1", "a")},
        {UsedKey("L-1", ""), Use("L-1", "")}},
       R"({"":)" + Use("L-1", "") + R"(,"B":)" + Use("L-1", "B") + R"(,"a":)" +
           Use("L-1", "a") + R"(,"a\u003c":)" + Use("L-1", "a\\u003c") +
           R"(,"b":)" + Use("L-1", "b") +
           ",\"\xC3\xA9\":" + Use("L-1", "\xC3\xA9") + "}"},
      {"stored values answered as decoded",
       {{UsedKey("L-1", "X"), R"({"LNO":"L-1","chipsno":"X","extra":1})"}},
       R"({"X":{"lno":"L-1","chipSno":"X","productNo":"","userId":0,)"
       R"("usedTime":"","imageKeys":null,"fileKeys":null,"videoKeys":null}})"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.label);
    MemoryStub stub;
    stub.world()["invoice_info_dto_INV-1"] = kInvoice;
    stub.world()["biz_info_dto_key_L-1"] = kBusiness;
    for (const auto& [key, value] : row.uses) stub.world()[key] = value;
    // At two entries a batch, the row of six uses spans three batches, so the order of the map is
    // checked across fetches too.
    stub.SetBatchSize(2);
    EXPECT_EQ(Call(stub, "searchTransferList", {"INV-1"}),
              shim::Success(Answer(row.map)));
  }
}

TEST(TransferList, AnswersEachFailureWithItsTextAndWritesNothing) {
  const std::string kEmpty = "The query information is empty ";
  struct Case {
    std::string label;
    std::vector<std::string> params;
    std::function<void(MemoryStub&)> setup;
    std::string message;
  };
  auto fail = [](size_t index, std::string text) {
    return [index, text](MemoryStub& stub) { stub.FailRequest(index, text); };
  };
  auto put = [](std::string key, std::string value) {
    return [key, value](MemoryStub& stub) { stub.world()[key] = value; };
  };
  auto none = [](MemoryStub&) {};
  // The rows follow the query from the parameter check to the last fetch. An lno that is missing
  // or a single space fails the same blank rule as the parameter, hence the same text. An invoice
  // stored as the empty value is found but does not decode, unlike an absent one, which gives the
  // empty-query text.
  const std::vector<Case> cases = {
      {"no parameter", {}, none, "search invoice info expected 1 parameters! "},
      {"two parameters",
       {"INV-1", "INV-1"},
       none,
       "search invoice info expected 1 parameters! "},
      {"blank number", {" "}, none, "search key can not is null"},
      {"invoice read fails",
       {"INV-1"},
       fail(0, "[abcdefgh] error sending GET_STATE: gone"),
       "[abcdefgh] error sending GET_STATE: gone"},
      {"no invoice", {"INV-2"}, none, kEmpty},
      {"invoice undecodable",
       {"INV-1"},
       put("invoice_info_dto_INV-1", ""),
       "Unmarshal invoice info fail,err unexpected end of JSON input "},
      {"invoice without lno",
       {"INV-1"},
       put("invoice_info_dto_INV-1", R"({"invoiceNo":"INV-1"})"),
       "search key can not is null"},
      {"invoice with a one-space lno",
       {"INV-1"},
       put("invoice_info_dto_INV-1", R"({"lno":" "})"),
       "search key can not is null"},
      {"business read fails", {"INV-1"}, fail(1, "peer error"), "peer error"},
      {"no business record",
       {"INV-1"},
       put("invoice_info_dto_INV-1", R"({"lno":"L-9"})"),
       kEmpty},
      {"business record undecodable",
       {"INV-1"},
       put("biz_info_dto_key_L-1", "{]"),
       "Unmarshal business info fail,err invalid character ']' looking for "
       "beginning of object key string "},
      {"scan does not start",
       {"INV-1"},
       fail(2, "[abcdefgh] error sending GET_STATE_BY_RANGE"),
       "[abcdefgh] error sending GET_STATE_BY_RANGE"},
      {"lno that cannot form a key",
       {"INV-1"},
       [](MemoryStub& stub) {
         // The escape decodes to a NUL, making the lno two bytes, L and NUL. The blank rule and
         // the plain business key accept it; building the composite key refuses it, at byte offset
         // 1.
         stub.world()["invoice_info_dto_INV-1"] = R"({"lno":"L\u0000"})";
         // Nineteen bytes: 17 of prefix, L and NUL. Without this record the query would stop at
         // the missing business record and not get as far as the range key.
         stub.world()[std::string("biz_info_dto_key_L\0", 19)] = "{}";
       },
       "input contain unicode U+0000 starting at position [1]. U+0000 and "
       "U+10FFFF are not allowed in the input attribute of a composite key"},
      {"a fetch fails",
       {"INV-1"},
       fail(3, "[abcdefgh] unmarshal error"),
       "iterator query next used info err: [abcdefgh] unmarshal error"},
      {"an empty batch that says more follow",
       {"INV-1"},
       [](MemoryStub& stub) { stub.AnswerEmptyBatchWithMore(); },
       "iterator query next used info err: invalid iterator state"},
      {"one use undecodable",
       {"INV-1"},
       put(UsedKey("L-1", "A8"), R"({"lno":"L-1","chipSno":"A8",})"),
       "Unmarshal used info fail,err invalid character '}' looking for "
       "beginning of object key string "},
      {"a fetch fails after an undecodable use",
       {"INV-1"},
       [](MemoryStub& stub) {
         // "0" sorts before 3B and A7, so with one entry a batch request 2 returns this bad use, 3
         // returns 3B and 4 is the fetch for A7. Reaching request 4 shows that the scan goes on
         // past an undecodable use, and that a later fetch failure is reported in place of the
         // decoding error.
         stub.world()[UsedKey("L-1", "0")] = "x";
         stub.FailRequest(4, "late");
       },
       "iterator query next used info err: late"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.label);
    MemoryStub stub = StoredThroughTheContract();
    // One entry a batch makes each further use cost a request of its own, which the rows that fail
    // requests 3 and 4 rely on.
    stub.SetBatchSize(1);
    row.setup(stub);
    const MemoryStub::World before = stub.world();
    EXPECT_EQ(Call(stub, "searchTransferList", row.params),
              shim::Error(row.message));
    EXPECT_EQ(stub.world(), before);
    // Equal state alone would miss a write that stores the value already there, so the requests
    // are checked as well.
    for (const auto& request : stub.requests()) {
      EXPECT_NE(request.kind, Request::Kind::kPutState);
    }
  }
}

}  // namespace
}  // namespace vantrel::testing
