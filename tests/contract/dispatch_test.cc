// Init, the routing of function names, TestCheck and the answer to a name
// outside the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract_call.h"
#include "memory_stub.h"
#include "vantrel_chain/vantrel.h"

namespace vantrel::testing {
namespace {

// Checks how the first argument of a call selects an operation, and what is answered when it
// selects none. Call puts the function name in front of the parameters; the Init test and the test
// without arguments hand the stub its argument list directly. Routing is observed through answers
// alone, and outside the test without arguments the stub must also have recorded no request.
const std::string kNoParameterText =
    "\xE5\x8F\x82\xE6\x95\xB0\xE5\x86\x85\xE5\xAE\xB9\xE4\xB8\xBA\xE7\xA9\xBA";

TEST(Init, AnswersTheSameSuccessWhateverTheCallCarriesAndSendsNothing) {
  // The explicit length keeps the single zero byte; built from the literal alone, the string would
  // be empty.
  const std::vector<std::vector<std::string>> calls = {
      {}, {"init"}, {"a", "b", "c", "d"}, {"\xff\xfe", std::string("\0", 1)}};
  for (const auto& arguments : calls) {
    MemoryStub stub(arguments);
    Vantrel contract;
    EXPECT_EQ(contract.Init(stub),
              shim::Response(200, "", "vantrel chain init success"));
    EXPECT_TRUE(stub.requests().empty());
  }
}

TEST(TestCheck, EchoesTheFirstParameterOrAnswersTheEmptyText) {
  struct Case {
    std::vector<std::string> params;
    std::string payload;
  };
  // No parameter and an empty parameter differ: the first gives the fixed text, the second echoes
  // "". Bytes that are not UTF-8 and an embedded zero must come back unchanged.
  const std::vector<Case> cases = {
      {{}, kNoParameterText},
      {{""}, ""},
      {{"hello"}, "hello"},
      {{"first", "second"}, "first"},
      {{"\xff\xc0 not utf-8"}, "\xff\xc0 not utf-8"},
      {{std::string("a\0b", 3)}, std::string("a\0b", 3)},
  };
  // Guards the escaped constant itself: a dropped or doubled escape stops the test here, before
  // the table is used.
  ASSERT_EQ(kNoParameterText.size(), 18u);
  for (const auto& row : cases) {
    MemoryStub stub;
    EXPECT_EQ(Call(stub, "testCheck", row.params), shim::Success(row.payload));
    EXPECT_TRUE(stub.requests().empty());
  }
}

TEST(Invoke, AnswersANameOutsideTheTableWithTheNameAndNothingSent) {
  // Near misses in case, spacing and length show that a name must match exactly. The percent signs
  // must come back as plain text, and the length 11 (3 + 1 + 7) carries the name past its zero
  // byte.
  const std::vector<std::string> names = {
      "",
      "TestCheck",
      "testcheck",
      " testCheck",
      "testCheck ",
      "testChec",
      "testCheckX",
      "addUseInfos",
      "updateUseInfo",
      "searchUseds",
      "searchInvoiceInfoByNo",
      "%s",
      "%d%n",
      std::string("add\0UseInfo", 11),
      "\xff\xfe",
  };
  for (const auto& name : names) {
    MemoryStub stub;
    // The parameter makes wrong routing visible: "testcheck" taken for "testCheck" would answer
    // success with "{}".
    EXPECT_EQ(Call(stub, name, {"{}"}),
              shim::Error(name + " Unsupported function name "));
    EXPECT_TRUE(stub.requests().empty());
  }
}

TEST(Invoke, CallWithoutAnyArgumentIsAnUnsupportedEmptyName) {
  // Call cannot produce this state, since it inserts a name even when that name is empty. With no
  // arguments the stub returns an empty name and no parameters.
  MemoryStub stub(std::vector<std::string>{});
  Vantrel contract;
  shim::Response answer = contract.Invoke(stub);
  EXPECT_EQ(answer, shim::Error(" Unsupported function name "));
  // With an empty name only the suffix is left, with its spaces at both ends: 1 + 11 + 1 + 8 + 1 +
  // 4 + 1 = 27.
  EXPECT_EQ(answer.message.size(), 27u);
}

// Each name reaches its operation, seen by the operation's count message.
TEST(Invoke, RoutesEveryTableNameToItsOperation) {
  struct Case {
    std::string name;
    std::string message;
  };
  // An add name and its update name share one message, so a row proves the record kind reached,
  // not a difference between the two names.
  const std::vector<Case> cases = {
      {"addCompanyInfo", "add company info expected 1 parameters! "},
      {"updateCompanyInfo", "add company info expected 1 parameters! "},
      {"addInvoiceInfo", "add invoice info expected 1 parameters! "},
      {"updateInvoiceInfo", "add invoice info expected 1 parameters! "},
      {"addBusinessInfo", "add business info expected 1 parameters! "},
      {"updateBusinessInfo", "add business info expected 1 parameters! "},
      {"addUseInfo", "add used info expected 1 parameters! "},
      {"searchTransferList", "search invoice info expected 1 parameters! "},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    MemoryStub stub;
    // Zero parameters here and two in the next call both miss the expected count of one, so the
    // answer comes before any JSON is read.
    EXPECT_EQ(Call(stub, row.name), shim::Error(row.message));
    EXPECT_EQ(Call(stub, row.name, {"{}", "{}"}), shim::Error(row.message));
    EXPECT_TRUE(stub.requests().empty());
  }
}

}  // namespace
}  // namespace vantrel::testing
