// "addCompanyInfo" and "updateCompanyInfo": answers and stored values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract_call.h"

namespace vantrel::testing {
namespace {

// Drives the two company write names through one table of inputs and compares answers, requests
// sent and the resulting world state. RunWriteCase replays a row from Cases() under both names on
// a fresh MemoryStub, so rows cannot affect one another. Rows that break the parameter count, the
// JSON reading or the id check expect no request; the others expect a single put of a record under
// "company_key_" plus the id. A separate test makes two writes on one stub to show that nothing of
// the first record survives the second.
const std::vector<std::string_view> kNames = {"addCompanyInfo",
                                              "updateCompanyInfo"};

// The answer is compared byte for byte, so the space after the reader's text belongs to it: an
// input cut off early must give "Unmarshal CompanyInfo fail,err unexpected end of JSON input "
// with that last space.
std::string Unmarshal(std::string_view reader_text) {
  return "Unmarshal CompanyInfo fail,err " + std::string(reader_text) + " ";
}

// What {"id":7,"cname":"Acme"} becomes in the state: absent fields are written out with their zero
// values, in this fixed order. The key "cmpanyAddress" is spelled this way in the stored record,
// so an input member "companyAddress" counts as unknown and leaves the field empty.
const std::string kAcme =
    R"({"id":7,"businessLicense":"","cname":"Acme","cmpanyAddress":"",)"
    R"("companyDesc":"","companyType":"","contactPhone":"","contacts":"",)"
    R"("legalPerson":"","status":0})";

const std::string kFull =
    R"({"id":42,"businessLicense":"BL-1","cname":"Acme \u003cb\u003e \u0026 \"x\"",)"
    R"("cmpanyAddress":"1 Road","companyDesc":"d\n\t\\","companyType":"7",)"
    R"("contactPhone":"+86 10","contacts":"Li","legalPerson":"Wang","status":-5})";

// A row gives label, parameters, answer, expected put and, for a refused write, the peer's text.
// An empty put means that no request may be made at all. The refused row still names its put,
// because the request is recorded before it fails; only the world must then stay empty. The
// failure is tied to request 0, so the row also relies on the put being the first request of the
// call.
const std::vector<WriteCase>& Cases() {
  // Built on the first call, from a running test, when kAcme and kFull are already initialised.
  // Some rows sit on exact edges: 18446744073709551615 is the largest uint64 and is stored, while
  // one more is a reading error. A null id leaves the field at 0 and so meets the zero check, not
  // a reading error. For the Chinese text the message names only its first byte, E4, shown as the
  // character U+00E4, hence C3 A4. Broken syntax late in the text is reported ahead of an earlier
  // wrong kind.
  static const std::vector<WriteCase> cases = {
      {"no parameter",
       {},
       shim::Error("add company info expected 1 parameters! "),
       {}},
      {"two parameters, the first valid",
       {R"({"id":7})", "{}"},
       shim::Error("add company info expected 1 parameters! "),
       {}},
      {"empty parameter",
       {""},
       shim::Error(Unmarshal("unexpected end of JSON input")),
       {}},
      {"only white space",
       {" \n\t"},
       shim::Error(Unmarshal("unexpected end of JSON input")),
       {}},
      {"trailing text",
       {R"({"id":7} x)"},
       shim::Error(Unmarshal("invalid character 'x' after top-level value")),
       {}},
      {"cut off",
       {R"({"id":7)"},
       shim::Error(Unmarshal("unexpected end of JSON input")),
       {}},
      {"unquoted Chinese text",
       {"\xE4\xB8\xAD"},
       shim::Error(Unmarshal(
           "invalid character '\xC3\xA4' looking for beginning of value")),
       {}},
      {"id -1",
       {R"({"id":-1})"},
       shim::Error(Unmarshal("json: cannot unmarshal number -1 into Go struct "
                             "field CompanyInfo.id of type uint64")),
       {}},
      {"id -0",
       {R"({"id":-0})"},
       shim::Error(Unmarshal("json: cannot unmarshal number -0 into Go struct "
                             "field CompanyInfo.id of type uint64")),
       {}},
      {"id 7.5",
       {R"({"id":7.5})"},
       shim::Error(Unmarshal("json: cannot unmarshal number 7.5 into Go struct "
                             "field CompanyInfo.id of type uint64")),
       {}},
      {"id 7.0",
       {R"({"id":7.0})"},
       shim::Error(Unmarshal("json: cannot unmarshal number 7.0 into Go struct "
                             "field CompanyInfo.id of type uint64")),
       {}},
      {"id 1e3",
       {R"({"id":1e3})"},
       shim::Error(Unmarshal("json: cannot unmarshal number 1e3 into Go struct "
                             "field CompanyInfo.id of type uint64")),
       {}},
      {"id beyond the unsigned limit",
       {R"({"id":18446744073709551616})"},
       shim::Error(
           Unmarshal("json: cannot unmarshal number 18446744073709551616 into "
                     "Go struct field CompanyInfo.id of type uint64")),
       {}},
      {"id as a string",
       {R"({"id":"7"})"},
       shim::Error(Unmarshal("json: cannot unmarshal string into Go struct "
                             "field CompanyInfo.id of type uint64")),
       {}},
      {"status 2.5",
       {R"({"id":7,"status":2.5})"},
       shim::Error(Unmarshal("json: cannot unmarshal number 2.5 into Go struct "
                             "field CompanyInfo.status of type int64")),
       {}},
      {"name as a number",
       {R"({"id":7,"cname":5})"},
       shim::Error(Unmarshal("json: cannot unmarshal number into Go struct "
                             "field CompanyInfo.cname of type string")),
       {}},
      {"an array at the top",
       {R"([])"},
       shim::Error(Unmarshal("json: cannot unmarshal array into Go value of "
                             "type main.CompanyInfo")),
       {}},
      {"a syntax error after a kind mismatch wins",
       {R"({"id":"7","x":})"},
       shim::Error(
           Unmarshal("invalid character '}' looking for beginning of value")),
       {}},
      {"empty object",
       {"{}"},
       shim::Error("company info id can not is zero"),
       {}},
      {"null document",
       {"null"},
       shim::Error("company info id can not is zero"),
       {}},
      {"id zero",
       {R"({"id":0,"cname":"Acme"})"},
       shim::Error("company info id can not is zero"),
       {}},
      {"id null",
       {R"({"id":null,"cname":"Acme"})"},
       shim::Error("company info id can not is zero"),
       {}},
      {"id and name",
       {R"({"id":7,"cname":"Acme"})"},
       Stored("put Acme company info successful!"),
       {{"company_key_7", kAcme}}},
      {"white space around the document",
       {" \r\n{ \"id\" : 7 , \"cname\" : \"Acme\" }\n "},
       Stored("put Acme company info successful!"),
       {{"company_key_7", kAcme}}},
      {"every field, escapes in the stored value only",
       {R"({"id":42,"businessLicense":"BL-1","cname":"Acme <b> & \"x\"",)"
        R"("cmpanyAddress":"1 Road","companyDesc":"d\n\t\\","companyType":"7",)"
        R"("contactPhone":"+86 10","contacts":"Li","legalPerson":"Wang",)"
        R"("status":-5})"},
       Stored("put Acme <b> & \"x\" company info successful!"),
       {{"company_key_42", kFull}}},
      {"id at the unsigned limit",
       {R"({"id":18446744073709551615})"},
       Stored("put  company info successful!"),
       {{"company_key_18446744073709551615",
         R"({"id":18446744073709551615,"businessLicense":"","cname":"",)"
         R"("cmpanyAddress":"","companyDesc":"","companyType":"",)"
         R"("contactPhone":"","contacts":"","legalPerson":"","status":0})"}}},
      {"keys matched regardless of case, unknown keys dropped",
       {R"({"ID":7,"Cname":"Acme","companyAddress":"x","extra":[1,{"a":null}]})"},
       Stored("put Acme company info successful!"),
       {{"company_key_7", kAcme}}},
      {"the later of two members wins",
       {R"({"id":1,"ID":7,"cname":"Acme"})"},
       Stored("put Acme company info successful!"),
       {{"company_key_7", kAcme}}},
      {"refused state write",
       {R"({"id":7,"cname":"Acme"})"},
       shim::Error("put company info err: putState company_key_7 data "
                   "fail,err: peer refused the write"),
       {{"company_key_7", kAcme}},
       "peer refused the write"},
  };
  return cases;
}

TEST(CompanyWrite, AnswersAndStoresAsTheTableSays) {
  // The checks in RunWriteCase are non-fatal, so a failing row does not hide later ones; the trace
  // shows function name and label, which is why labels should stay distinct.
  for (const auto& row : Cases()) RunWriteCase(kNames, row);
}

TEST(CompanyWrite, ASecondWriteReplacesTheWholeRecord) {
  // Sets a license, contacts and a status that the second record omits. Were the writes merged,
  // "BL", "Li" and 3 would remain where kAcme has "", "" and 0.
  const std::string first = R"({"id":7,"businessLicense":"BL","cname":"Old",)"
                            R"("contacts":"Li","status":3})";
  const std::string second = R"({"id":7,"cname":"Acme"})";
  for (auto a : kNames) {
    // Two names give four ordered pairs, including a name followed by itself; each pair starts
    // from an empty world.
    for (auto b : kNames) {
      RunReplacement(a, b, first, second, "company_key_7", kAcme);
    }
  }
}

}  // namespace
}  // namespace vantrel::testing
