// "addInvoiceInfo" and "updateInvoiceInfo": answers and stored values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract_call.h"

namespace vantrel::testing {
namespace {

// Holds the invoice writes to exact answers and exact stored JSON, under both transaction names.
// Expected records come from OnlyNumber and WithAmount, which fill one value into an otherwise
// zero record, from kRealisticStored, or from text in the row. RunWriteCase gives each row and
// name a fresh stub, then compares the answer, the single expected put and the world. The record
// key is "invoice_info_dto_" plus the decoded invoice number, so many rows follow one number
// through three forms: as sent, in the key and payload, and escaped again in the stored value.
const std::vector<std::string_view> kNames = {"addInvoiceInfo",
                                              "updateInvoiceInfo"};

// The closing space is part of the contract's answer, and the comparison is exact, so it must not
// be trimmed.
std::string Unmarshal(std::string_view reader_text) {
  return "Unmarshal invoice info fail,err " + std::string(reader_text) + " ";
}

// The stored form of an invoice that holds only an invoice number (given as
// it stands inside the JSON string).
std::string OnlyNumber(std::string_view number_json) {
  // The text is inserted without escaping, so a caller passes the escaped form: for a tab number
  // the key holds a real tab while this argument is "\\t", a backslash and a t. The quotes around
  // the number come from the literals on either side of it. Lists absent from the input are stored
  // as null, not as [].
  return R"({"id":0,"cid":0,"cname":"","uid":0,"userName":"","idNo":"",)"
         R"("mobile":"","invoiceNo":")" +
         std::string(number_json) +
         R"(","lno":"","billingUnit":"","billingType":0,"receiveUnit":"",)"
         R"("amount":0,"remark":"","invoiceType":0,"ProductCodes":null,)"
         R"("lnoKeys":null,"imageKeys":null,"fileKeys":null})";
}

// The stored form of an invoice with number N and the given amount.
std::string WithAmount(std::string_view amount) {
  // The amount goes in without quotes, as a bare JSON number, so the argument must be the exact
  // digits expected in the state, such as 12.5 or 1e+21.
  return R"({"id":0,"cid":0,"cname":"","uid":0,"userName":"","idNo":"",)"
         R"("mobile":"","invoiceNo":"N","lno":"","billingUnit":"",)"
         R"("billingType":0,"receiveUnit":"","amount":)" +
         std::string(amount) +
         R"(,"remark":"","invoiceType":0,"ProductCodes":null,)"
         R"("lnoKeys":null,"imageKeys":null,"fileKeys":null})";
}

// Input is pasted unchanged into the parameter and the label, while stored is the form expected
// back, since the amount is read as a double and written anew. So "12.0" comes back as 12 and
// "1E5" as 100000. The rows mark where plain digits give way to an exponent: 1e20 is written out
// in full but 1e21 becomes 1e+21, and 0.000001 stays plain but 0.0000001 becomes 1e-7. Negative
// zero keeps its sign.
WriteCase AmountCase(std::string input, std::string stored) {
  return {"amount " + input,
          {R"({"invoiceNo":"N","amount":)" + input + "}"},
          Stored("put N invoice info successful!"),
          {{"invoice_info_dto_N", WithAmount(stored)}}};
}

// Carries several things that the stored form changes or drops: the amount 12.50 with a trailing
// zero, the key "productcodes" in lower case, and an unknown member with nested content. It must
// stay in step with kRealisticStored.
const std::string kRealisticInput =
    R"({"id":1001,"cid":12,"cname":"Acme Medical","uid":77,)"
    R"("userName":"Zhang San","idNo":"110101199001011234",)"
    R"("mobile":"13800000000","invoiceNo":"INV-2024-0001","lno":"L-0001",)"
    R"("billingUnit":"Acme Medical","billingType":-1,)"
    R"("receiveUnit":"City Hospital","amount":12.50,"remark":"first",)"
    R"("invoiceType":2,"productcodes":["P1","P2"],"lnoKeys":[],)"
    R"("imageKeys":null,"fileKeys":["f/1.pdf"],"unknown":{"x":[true]}})";

// Compared with the input, the amount is 12.5, the list key is "ProductCodes" and the unknown
// member is gone. The empty list stays [] and the null list stays null, so the two remain
// distinguishable in the state.
const std::string kRealisticStored =
    R"({"id":1001,"cid":12,"cname":"Acme Medical","uid":77,)"
    R"("userName":"Zhang San","idNo":"110101199001011234",)"
    R"("mobile":"13800000000","invoiceNo":"INV-2024-0001","lno":"L-0001",)"
    R"("billingUnit":"Acme Medical","billingType":-1,)"
    R"("receiveUnit":"City Hospital","amount":12.5,"remark":"first",)"
    R"("invoiceType":2,"ProductCodes":["P1","P2"],"lnoKeys":[],)"
    R"("imageKeys":null,"fileKeys":["f/1.pdf"]})";

// Rows run from rejected input to stored records, with the refused write last. An empty put means
// that nothing may be sent. The number check turns away exactly "" and one space, with null and a
// missing member ending up as "". Two spaces or a tab pass and become part of the key, so the
// two-space payload has four spaces after "put". A blank lno is stored as given.
const std::vector<WriteCase>& Cases() {
  // Strings with a zero byte need their length spelled out: the payload is 4 + 3 + 25 = 32 bytes
  // and the key 17 + 3 = 20. An FF byte, invalid in UTF-8, turns into EF BF BD in payload, key and
  // value alike. The limits row holds the largest uint64 and both ends of int64, which would
  // change if a number passed through a double on its way to the state. The refused row expects
  // the peer's text to be passed on whole, bracketed prefix included.
  static const std::vector<WriteCase> cases = {
      {"no parameter",
       {},
       shim::Error("add invoice info expected 1 parameters! "),
       {}},
      {"two parameters, the first valid",
       {R"({"invoiceNo":"N"})", "x"},
       shim::Error("add invoice info expected 1 parameters! "),
       {}},
      {"empty parameter",
       {""},
       shim::Error(Unmarshal("unexpected end of JSON input")),
       {}},
      {"raw tab inside a string",
       {"{\"invoiceNo\":\"\t\"}"},
       shim::Error(Unmarshal("invalid character '\\t' in string literal")),
       {}},
      {"negative uid",
       {R"({"invoiceNo":"N","uid":-1})"},
       shim::Error(Unmarshal("json: cannot unmarshal number -1 into Go struct "
                             "field InvoiceInfoDto.uid of type uint64")),
       {}},
      {"amount beyond a double",
       {R"({"invoiceNo":"N","amount":1e400})"},
       shim::Error(
           Unmarshal("json: cannot unmarshal number 1e400 into Go struct field "
                     "InvoiceInfoDto.amount of type float64")),
       {}},
      {"billingType 1.0",
       {R"({"invoiceNo":"N","billingType":1.0})"},
       shim::Error(Unmarshal("json: cannot unmarshal number 1.0 into Go struct "
                             "field InvoiceInfoDto.billingType of type int64")),
       {}},
      {"number given as a JSON number",
       {R"({"invoiceNo":5})"},
       shim::Error(Unmarshal("json: cannot unmarshal number into Go struct "
                             "field InvoiceInfoDto.invoiceNo of type string")),
       {}},
      {"an object for a list",
       {R"({"invoiceNo":"N","ProductCodes":{}})"},
       shim::Error(
           Unmarshal("json: cannot unmarshal object into Go struct field "
                     "InvoiceInfoDto.ProductCodes of type []string")),
       {}},
      {"an array at the top",
       {R"([1])"},
       shim::Error(Unmarshal("json: cannot unmarshal array into Go value of "
                             "type main.InvoiceInfoDto")),
       {}},
      {"null document",
       {"null"},
       shim::Error("invoice info InvoiceNo can not is null"),
       {}},
      {"empty object",
       {"{}"},
       shim::Error("invoice info InvoiceNo can not is null"),
       {}},
      {"number null",
       {R"({"invoiceNo":null})"},
       shim::Error("invoice info InvoiceNo can not is null"),
       {}},
      {"number empty",
       {R"({"invoiceNo":""})"},
       shim::Error("invoice info InvoiceNo can not is null"),
       {}},
      {"number one space",
       {R"({"invoiceNo":" "})"},
       shim::Error("invoice info InvoiceNo can not is null"),
       {}},
      {"number two spaces",
       {R"({"invoiceNo":"  "})"},
       Stored("put    invoice info successful!"),
       {{"invoice_info_dto_  ", OnlyNumber("  ")}}},
      {"number one tab by escape",
       {R"({"invoiceNo":"\t"})"},
       Stored("put \t invoice info successful!"),
       {{"invoice_info_dto_\t", OnlyNumber("\\t")}}},
      {"number with a zero byte by escape",
       {R"({"invoiceNo":"A\u0000B"})"},
       Stored(std::string("put A\0B invoice info successful!", 32)),
       {{std::string("invoice_info_dto_A\0B", 20), OnlyNumber("A\\u0000B")}}},
      {"slashes, colons and letters outside ASCII",
       {R"({"invoiceNo":"a\/b:c/d-\u00e9\u4e2d"})"},
       Stored("put a/b:c/d-\xC3\xA9\xE4\xB8\xAD invoice info successful!"),
       {{"invoice_info_dto_a/b:c/d-\xC3\xA9\xE4\xB8\xAD",
         OnlyNumber("a/b:c/d-\xC3\xA9\xE4\xB8\xAD")}}},
      {"bytes that are not UTF-8 become U+FFFD",
       {"{\"invoiceNo\":\"X\xFF\"}"},
       Stored("put X\xEF\xBF\xBD invoice info successful!"),
       {{"invoice_info_dto_X\xEF\xBF\xBD", OnlyNumber("X\xEF\xBF\xBD")}}},
      {"markup characters escaped in the stored value only",
       {R"({"invoiceNo":"<a&b>"})"},
       Stored("put <a&b> invoice info successful!"),
       {{"invoice_info_dto_<a&b>", OnlyNumber(R"(\u003ca\u0026b\u003e)")}}},
      {"a realistic invoice",
       {kRealisticInput},
       Stored("put INV-2024-0001 invoice info successful!"),
       {{"invoice_info_dto_INV-2024-0001", kRealisticStored}}},
      {"ids at the unsigned limit",
       {R"({"id":18446744073709551615,"cid":18446744073709551615,)"
        R"("uid":18446744073709551615,"invoiceNo":"N",)"
        R"("billingType":-9223372036854775808,"invoiceType":9223372036854775807})"},
       Stored("put N invoice info successful!"),
       {{"invoice_info_dto_N",
         R"({"id":18446744073709551615,"cid":18446744073709551615,"cname":"",)"
         R"("uid":18446744073709551615,"userName":"","idNo":"","mobile":"",)"
         R"("invoiceNo":"N","lno":"","billingUnit":"",)"
         R"("billingType":-9223372036854775808,"receiveUnit":"","amount":0,)"
         R"("remark":"","invoiceType":9223372036854775807,)"
         R"("ProductCodes":null,"lnoKeys":null,"imageKeys":null,)"
         R"("fileKeys":null})"}}},
      {"empty and absent lists",
       {R"({"invoiceNo":"N","ProductCodes":[],"lnoKeys":null,"fileKeys":[""]})"},
       Stored("put N invoice info successful!"),
       {{"invoice_info_dto_N",
         R"({"id":0,"cid":0,"cname":"","uid":0,"userName":"","idNo":"",)"
         R"("mobile":"","invoiceNo":"N","lno":"","billingUnit":"",)"
         R"("billingType":0,"receiveUnit":"","amount":0,"remark":"",)"
         R"("invoiceType":0,"ProductCodes":[],"lnoKeys":null,)"
         R"("imageKeys":null,"fileKeys":[""]})"}}},
      {"blank lno is not tested",
       {R"({"invoiceNo":"N","lno":" "})"},
       Stored("put N invoice info successful!"),
       {{"invoice_info_dto_N",
         R"({"id":0,"cid":0,"cname":"","uid":0,"userName":"","idNo":"",)"
         R"("mobile":"","invoiceNo":"N","lno":" ","billingUnit":"",)"
         R"("billingType":0,"receiveUnit":"","amount":0,"remark":"",)"
         R"("invoiceType":0,"ProductCodes":null,"lnoKeys":null,)"
         R"("imageKeys":null,"fileKeys":null})"}}},
      AmountCase("12.0", "12"),
      AmountCase("1e20", "100000000000000000000"),
      AmountCase("1e21", "1e+21"),
      AmountCase("0.000001", "0.000001"),
      AmountCase("0.0000001", "1e-7"),
      AmountCase("-0", "-0"),
      AmountCase("1E5", "100000"),
      AmountCase("-3.25", "-3.25"),
      {"refused state write",
       {R"({"invoiceNo":"N"})"},
       shim::Error(
           "put invoice info err: putState invoice_info_dto_N data "
           "fail,err: [0123456789abcdef] error sending PUT_STATE: closed"),
       {{"invoice_info_dto_N", OnlyNumber("N")}},
       "[0123456789abcdef] error sending PUT_STATE: closed"},
  };
  return cases;
}

TEST(InvoiceWrite, AnswersAndStoresAsTheTableSays) {
  // A row thus runs twice, once per name, and a mismatch is reported with the name and label while
  // the remaining rows still run.
  for (const auto& row : Cases()) RunWriteCase(kNames, row);
}

TEST(InvoiceWrite, ASecondWriteReplacesTheWholeRecord) {
  // Must keep the invoice number of kRealisticInput, because the number forms the key; with
  // another number the world would hold two records and nothing would be replaced.
  const std::string second = R"({"invoiceNo":"INV-2024-0001"})";
  for (auto a : kNames) {
    for (auto b : kNames) {
      // The first write fills nearly all fields, and the expected record has zeros, empty strings
      // and null lists everywhere but in the number. One value carried over from the first write,
      // such as the amount 12.5, would fail the comparison. All four ordered pairs of names are
      // tried, each on its own stub.
      RunReplacement(a, b, kRealisticInput, second,
                     "invoice_info_dto_INV-2024-0001",
                     OnlyNumber("INV-2024-0001"));
    }
  }
}

}  // namespace
}  // namespace vantrel::testing
