// "addBusinessInfo" and "updateBusinessInfo": answers and stored values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract_call.h"

namespace vantrel::testing {
namespace {

// Checks the two business write functions with a table of parameters, the expected answer and the
// expected key and value in the state. Both names go with every row, and the rows have no variant
// per name: even the texts that say "add" stand for the update as well. A second test writes two
// records under one key and expects the later one to replace the earlier completely. Expected
// values are spelled out as JSON text, so member order and the difference between null and an
// empty list matter.
const std::vector<std::string_view> kNames = {"addBusinessInfo",
                                              "updateBusinessInfo"};

// Wraps the JSON reader's message as the contract does. The space at the end is part of the
// expected answer.
std::string Unmarshal(std::string_view reader_text) {
  return "Unmarshal BizInfoDto fail,err " + std::string(reader_text) + " ";
}

// The stored form of a business record holding only an lno (as it stands
// inside the JSON string) and the given chips member.
std::string OnlyLno(std::string_view lno_json,
                    std::string_view chips = "null") {
  // Absent members are written out with their zero value: 0 for numbers, an empty string for texts
  // and null for lists. Both arguments are pasted in unescaped, so a quote inside the lno must
  // arrive here already written as a JSON escape.
  return R"({"id":0,"cid":0,"cname":"","userId":0,"userName":"","idNo":"",)"
         R"("mobile":"","lno":")" +
         std::string(lno_json) +
         R"(","tradeDate":"","tradeAddress":"","hospital":"","amount":"",)"
         R"("remark":"","createTime":"","updateTime":"","imageKeys":null,)"
         R"("fileKeys":null,"chips":)" +
         std::string(chips) + "}";
}

// Holds the cases a plain record would miss: escaped quotes, an empty list, two packings with the
// same serial number, a packCount of 18446744073709551615 (the largest uint64) and an unknown
// member "x" in the last packing.
const std::string kRealisticInput =
    R"({"id":5,"cid":12,"cname":"Acme Medical","userId":77,)"
    R"("userName":"Zhang San","idNo":"110101199001011234",)"
    R"("mobile":"13800000000","lno":"L-0001","tradeDate":"2024-03-01",)"
    R"("tradeAddress":"No. 1 Road","hospital":"City Hospital",)"
    R"("amount":"1250.00","remark":"\"urgent\"","createTime":"2024-03-01 10:00:00",)"
    R"("updateTime":"","imageKeys":["img/1.png"],"fileKeys":[],)"
    R"("chips":[{"chipSno":"S-1","packInfo":"box of 10","packCount":10},)"
    R"({"chipSno":"S-1","packInfo":"","packCount":0},)"
    R"({"chipSno":"","packInfo":"loose","packCount":18446744073709551615,"x":1}]})";

// Differs from the input only in the last packing, where "x" is gone. The repeated serial number
// stays twice, and the empty fileKeys stays [] and does not become null.
const std::string kRealisticStored =
    R"({"id":5,"cid":12,"cname":"Acme Medical","userId":77,)"
    R"("userName":"Zhang San","idNo":"110101199001011234",)"
    R"("mobile":"13800000000","lno":"L-0001","tradeDate":"2024-03-01",)"
    R"("tradeAddress":"No. 1 Road","hospital":"City Hospital",)"
    R"("amount":"1250.00","remark":"\"urgent\"","createTime":"2024-03-01 10:00:00",)"
    R"("updateTime":"","imageKeys":["img/1.png"],"fileKeys":[],)"
    R"("chips":[{"chipSno":"S-1","packInfo":"box of 10","packCount":10},)"
    R"({"chipSno":"S-1","packInfo":"","packCount":0},)"
    R"({"chipSno":"","packInfo":"loose","packCount":18446744073709551615}]})";

// Each row gives a label, the parameters, the answer and the writes; the last row adds the text
// with which the state write is refused, and still lists the write that was tried. An lno that is
// missing, null or one space is refused, but two spaces count as a value: "put " plus two spaces
// plus " business" gives the four spaces in that answer. Member names match in any case, so "LNO"
// fills lno. A number given for a text field is reported without its digits, while one that does
// not fit uint64 is quoted, as in "number -1".
const std::vector<WriteCase>& Cases() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<WriteCase> cases = {
      {"no parameter",
       {},
       shim::Error("add business info expected 1 parameters! "),
       {}},
      {"two parameters, the first valid",
       {R"({"lno":"L"})", R"({"lno":"L"})"},
       shim::Error("add business info expected 1 parameters! "),
       {}},
      {"empty parameter",
       {""},
       shim::Error(Unmarshal("unexpected end of JSON input")),
       {}},
      {"bad escape",
       {R"({"lno":"\x"})"},
       shim::Error(Unmarshal("invalid character 'x' in string escape code")),
       {}},
      {"lno as a number",
       {R"({"lno":5})"},
       shim::Error(Unmarshal("json: cannot unmarshal number into Go struct "
                             "field BizInfoDto.lno of type string")),
       {}},
      {"amount as a number",
       {R"({"lno":"L","amount":12.5})"},
       shim::Error(Unmarshal("json: cannot unmarshal number into Go struct "
                             "field BizInfoDto.amount of type string")),
       {}},
      {"packCount -1",
       {R"({"lno":"L","chips":[{"packCount":-1}]})"},
       shim::Error(
           Unmarshal("json: cannot unmarshal number -1 into Go struct field "
                     "ChipPacking.chips.packCount of type uint64")),
       {}},
      {"packCount 1.5",
       {R"({"lno":"L","chips":[{"packCount":1.5}]})"},
       shim::Error(
           Unmarshal("json: cannot unmarshal number 1.5 into Go struct field "
                     "ChipPacking.chips.packCount of type uint64")),
       {}},
      {"packCount as a string",
       {R"({"lno":"L","chips":[{"packCount":"3"}]})"},
       shim::Error(
           Unmarshal("json: cannot unmarshal string into Go struct field "
                     "ChipPacking.chips.packCount of type uint64")),
       {}},
      {"chips as an object",
       {R"({"lno":"L","chips":{}})"},
       shim::Error(
           Unmarshal("json: cannot unmarshal object into Go struct field "
                     "BizInfoDto.chips of type []main.ChipPacking")),
       {}},
      {"null document",
       {"null"},
       shim::Error("business info Lno can not is null"),
       {}},
      {"empty object",
       {"{}"},
       shim::Error("business info Lno can not is null"),
       {}},
      {"lno null",
       {R"({"lno":null,"cname":"x"})"},
       shim::Error("business info Lno can not is null"),
       {}},
      {"lno one space",
       {R"({"lno":" "})"},
       shim::Error("business info Lno can not is null"),
       {}},
      {"lno two spaces",
       {R"({"lno":"  "})"},
       Stored("put    business info successful!"),
       {{"biz_info_dto_key_  ", OnlyLno("  ")}}},
      {"lno space and letter",
       {R"({"lno":" a"})"},
       Stored("put  a business info successful!"),
       {{"biz_info_dto_key_ a", OnlyLno(" a")}}},
      {"lno by escapes",
       {R"({"lno":"L\u002d1\/\"q\""})"},
       Stored("put L-1/\"q\" business info successful!"),
       {{"biz_info_dto_key_L-1/\"q\"", OnlyLno(R"(L-1/\"q\")")}}},
      {"lno case kept",
       {R"({"LNO":"aB"})"},
       Stored("put aB business info successful!"),
       {{"biz_info_dto_key_aB", OnlyLno("aB")}}},
      {"chips empty",
       {R"({"lno":"L","chips":[]})"},
       Stored("put L business info successful!"),
       {{"biz_info_dto_key_L", OnlyLno("L", "[]")}}},
      {"chips null",
       {R"({"lno":"L","chips":null})"},
       Stored("put L business info successful!"),
       {{"biz_info_dto_key_L", OnlyLno("L")}}},
      {"a null packing is an empty one",
       {R"({"lno":"L","chips":[null]})"},
       Stored("put L business info successful!"),
       {{"biz_info_dto_key_L",
         OnlyLno("L", R"([{"chipSno":"","packInfo":"","packCount":0}])")}}},
      {"a realistic record with packings",
       {kRealisticInput},
       Stored("put L-0001 business info successful!"),
       {{"biz_info_dto_key_L-0001", kRealisticStored}}},
      {"ids at the unsigned limit",
       {R"({"id":18446744073709551615,"cid":18446744073709551615,)"
        R"("userId":18446744073709551615,"lno":"L"})"},
       Stored("put L business info successful!"),
       {{"biz_info_dto_key_L",
         R"({"id":18446744073709551615,"cid":18446744073709551615,"cname":"",)"
         R"("userId":18446744073709551615,"userName":"","idNo":"","mobile":"",)"
         R"("lno":"L","tradeDate":"","tradeAddress":"","hospital":"",)"
         R"("amount":"","remark":"","createTime":"","updateTime":"",)"
         R"("imageKeys":null,"fileKeys":null,"chips":null})"}}},
      {"refused state write",
       {R"({"lno":"L"})"},
       shim::Error("put business info err: putState biz_info_dto_key_L data "
                   "fail,err: no"),
       {{"biz_info_dto_key_L", OnlyLno("L")}},
       "no"},
  };
  return cases;
}

TEST(BusinessWrite, AnswersAndStoresAsTheTableSays) {
  for (const auto& row : Cases()) RunWriteCase(kNames, row);
}

// Covers the four pairings of the two names, add after update included. The second input holds
// only the lno, so the expected value has chips null and the other members back at zero: nothing
// is merged from the first record.
TEST(BusinessWrite, AnUpdateWithoutChipsDropsTheOldPackings) {
  for (auto a : kNames) {
    for (auto b : kNames) {
      RunReplacement(a, b, kRealisticInput, R"({"lno":"L-0001"})",
                     "biz_info_dto_key_L-0001", OnlyLno("L-0001"));
    }
  }
}

}  // namespace
}  // namespace vantrel::testing
