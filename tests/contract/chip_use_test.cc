// "addUseInfo" and the chip-use listing of one lno.
#include "vantrel_chain/chip_use.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contract_call.h"

namespace vantrel::testing {
namespace {

// Checks how chip uses are written and how SearchUseds lists them for one lno. The write tests use
// a table like that of the business records, but with a composite key built from lno and serial
// number. The listing tests fill a MemoryStub with uses and neighbouring keys, set a small batch
// size and compare both the values and the requests made. UsedKey ties the halves together: it
// gives the keys expected from writes and those placed in the world for searches.
const std::vector<std::string_view> kNames = {"addUseInfo"};

std::string Unmarshal(std::string_view reader_text) {
  return "Unmarshal used info fail,err " + std::string(reader_text) + " ";
}

std::string UsedKey(std::string_view lno, std::string_view sno) {
  // The length is needed because the literal starts with a zero byte, at which the plain
  // constructor would stop and give an empty string. It counts 1 + 8 + 1 bytes. Each part that
  // follows is closed by its own zero byte, so the keys of lno "A" do not share a prefix with
  // those of "AB".
  std::string key("\0used_key\0", 10);
  key += lno;
  key += '\0';
  key += sno;
  key += '\0';
  return key;
}

// The stored form of a use holding only an lno and a serial number, as they
// stand inside their JSON strings.
std::string OnlyKeys(std::string_view lno_json, std::string_view sno_json) {
  return R"({"lno":")" + std::string(lno_json) + R"(","chipSno":")" +
         std::string(sno_json) +
         R"(","productNo":"","userId":0,"usedTime":"","imageKeys":null,)"
         R"("fileKeys":null,"videoKeys":null})";
}

// The position is a byte offset within the offending part, not within the whole key. In a serial
// number of U+00E9 followed by U+10FFFF it is 2, since U+00E9 takes two bytes in UTF-8.
std::string ForbiddenCharacter(std::string_view character, size_t position) {
  return "create used info composite key err: input contain unicode " +
         std::string(character) + " starting at position [" +
         std::to_string(position) +
         "]. U+0000 and U+10FFFF are not allowed in the input attribute of a "
         "composite key";
}

// The success answer names the serial number, not the lno, so an absent one leaves two spaces in
// "put  used info". A tab passes as an lno; the key holds the raw byte while the stored JSON holds
// the escape \t. When both parts contain a forbidden character, the lno is reported, as it is
// checked first. The refused write expects the key with its zero bytes inside the message.
const std::vector<WriteCase>& Cases() {
  static const std::vector<WriteCase> cases = {
      {"no parameter",
       {},
       shim::Error("add used info expected 1 parameters! "),
       {}},
      {"two parameters",
       {R"({"lno":"L","chipSno":"S"})", "{}"},
       shim::Error("add used info expected 1 parameters! "),
       {}},
      {"empty parameter",
       {""},
       shim::Error(Unmarshal("unexpected end of JSON input")),
       {}},
      {"misspelt literal",
       {R"({"lno":nul})"},
       shim::Error(Unmarshal("invalid character '}' in literal null "
                             "(expecting 'l')")),
       {}},
      {"negative userId",
       {R"({"lno":"L","userId":-1})"},
       shim::Error(Unmarshal("json: cannot unmarshal number -1 into Go struct "
                             "field ChipUsedDto.userId of type uint64")),
       {}},
      {"a string for a list",
       {R"({"lno":"L","videoKeys":"v"})"},
       shim::Error(Unmarshal("json: cannot unmarshal string into Go struct "
                             "field ChipUsedDto.videoKeys of type []string")),
       {}},
      {"lno true",
       {R"({"lno":true})"},
       shim::Error(Unmarshal("json: cannot unmarshal bool into Go struct field "
                             "ChipUsedDto.lno of type string")),
       {}},
      {"null document",
       {"null"},
       shim::Error("business info Lno can not is null"),
       {}},
      {"lno empty",
       {R"({"lno":"","chipSno":"S"})"},
       shim::Error("business info Lno can not is null"),
       {}},
      {"lno one space",
       {R"({"lno":" ","chipSno":"S"})"},
       shim::Error("business info Lno can not is null"),
       {}},
      {"lno two spaces",
       {R"({"lno":"  ","chipSno":"S"})"},
       Stored("put S used info successful!"),
       {{UsedKey("  ", "S"), OnlyKeys("  ", "S")}}},
      {"lno a tab",
       {R"({"lno":"\t","chipSno":"S"})"},
       Stored("put S used info successful!"),
       {{UsedKey("\t", "S"), OnlyKeys("\\t", "S")}}},
      {"serial number absent",
       {R"({"lno":"L"})"},
       Stored("put  used info successful!"),
       {{UsedKey("L", ""), OnlyKeys("L", "")}}},
      {"every field",
       {R"({"lno":"L-0001","chipSno":"S-1","productNo":"P-9",)"
        R"("userId":18446744073709551615,"usedTime":"yesterday",)"
        R"("imageKeys":[],"fileKeys":["a","b"],"videoKeys":null,"x":{}})"},
       Stored("put S-1 used info successful!"),
       {{UsedKey("L-0001", "S-1"),
         R"({"lno":"L-0001","chipSno":"S-1","productNo":"P-9",)"
         R"("userId":18446744073709551615,"usedTime":"yesterday",)"
         R"("imageKeys":[],"fileKeys":["a","b"],"videoKeys":null})"}}},
      {"U+0000 in lno",
       {R"({"lno":"ABC\u0000","chipSno":"S"})"},
       shim::Error(ForbiddenCharacter("U+0000", 3)),
       {}},
      {"U+10FFFF in the serial number by escape",
       {R"({"lno":"L","chipSno":"\u00e9\udbff\udfff"})"},
       shim::Error(ForbiddenCharacter("U+10FFFF", 2)),
       {}},
      {"U+10FFFF in the serial number as bytes",
       {"{\"lno\":\"L\",\"chipSno\":\"\xF4\x8F\xBF\xBF\"}"},
       shim::Error(ForbiddenCharacter("U+10FFFF", 0)),
       {}},
      {"both hold one: the lno is named",
       {R"({"lno":"\udbff\udfff","chipSno":"x\u0000"})"},
       shim::Error(ForbiddenCharacter("U+10FFFF", 0)),
       {}},
      {"refused state write carries the key bytes",
       {R"({"lno":"L","chipSno":"S"})"},
       shim::Error("put used info err: putState " + UsedKey("L", "S") +
                   " data fail,err: denied"),
       {{UsedKey("L", "S"), OnlyKeys("L", "S")}},
       "denied"},
  };
  return cases;
}

TEST(ChipUseWrite, AnswersAndStoresAsTheTableSays) {
  for (const auto& row : Cases()) RunWriteCase(kNames, row);
}

// The second input leaves out productNo and userId, and the stored value shows them as empty and
// 0, so nothing of the first use survives.
TEST(ChipUseWrite, ASecondAddWithTheSameKeysReplacesTheFirst) {
  RunReplacement("addUseInfo", "addUseInfo",
                 R"({"lno":"L","chipSno":"S","productNo":"P","userId":3})",
                 R"({"lno":"L","chipSno":"S"})", UsedKey("L", "S"),
                 OnlyKeys("L", "S"));
}

// A world holding n uses under lno "A", with neighbours that must not be
// listed: uses of "AB", of "" and simple keys.
MemoryStub WorldWithUses(size_t n) {
  MemoryStub stub;
  for (size_t i = 0; i < n; ++i) {
    // Starting at 100 keeps three digits for up to 900 uses, so byte order equals counting order;
    // "S10" would sort before "S2". With 250 uses the last is S349.
    std::string sno = "S" + std::to_string(100 + i);
    stub.world()[UsedKey("A", sno)] = "value " + sno;
  }
  // These keys lie on both sides of the scanned range. After "A" comes a zero byte in the range
  // but 'B' here, which sorts behind it; the empty lno has a zero byte where 'A' stands and sorts
  // ahead; the simple key starts with 'b', behind all composite keys.
  stub.world()[UsedKey("AB", "S1")] = "other lno";
  stub.world()[UsedKey("", "S1")] = "empty lno";
  stub.world()["biz_info_dto_key_A"] = "business";
  return stub;
}

std::vector<std::string> Values(size_t n) {
  std::vector<std::string> values;
  for (size_t i = 0; i < n; ++i)
    values.push_back("value S" + std::to_string(100 + i));
  return values;
}

TEST(SearchUseds, ListsOnlyTheUsesOfTheLnoAcrossBatchBoundaries) {
  struct Case {
    size_t uses;
    size_t batch;
    size_t fetches;  // QUERY_STATE_NEXT requests
  };
  // The scan itself brings the first batch, so fetches is the number of batches less one: 10 uses
  // in batches of 3 make 4 batches and 3 fetches. A batch that is exactly full, as with 3 uses,
  // must not cause another fetch.
  const std::vector<Case> cases = {
      {0, 3, 0},  {1, 3, 0}, {3, 3, 0},     {4, 3, 1},
      {10, 3, 3}, {9, 1, 8}, {250, 100, 2},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(std::to_string(row.uses) + " uses, batches of " +
                 std::to_string(row.batch));
    MemoryStub stub = WorldWithUses(row.uses);
    stub.SetBatchSize(row.batch);
    auto useds = SearchUseds({"A"}, stub);
    ASSERT_TRUE(useds) << useds.error();
    EXPECT_EQ(*useds, Values(row.uses));
    // The range starts at the 12 byte prefix for "A" and ends at that prefix plus the four bytes
    // of U+10FFFF. That character is refused in key parts, so the end lies above any serial
    // number.
    std::vector<Request> expected = {
        Request::Range(std::string("\0used_key\0A\0", 12),
                       std::string("\0used_key\0A\0\xF4\x8F\xBF\xBF", 16))};
    expected.insert(expected.end(), row.fetches, Request::Next());
    EXPECT_EQ(stub.requests(), expected);
  }
}

TEST(SearchUseds, FailsAsTheTableSays) {
  struct Case {
    std::string label;
    std::vector<std::string> args;
    // Request 0 is the range scan and request 1 the first fetch for more.
    std::optional<size_t> failing_request;
    std::string text;
    bool empty_batch_with_more = false;
  };
  const std::vector<Case> cases = {
      {"no text", {}, {}, "search used info expected 1 parameters! "},
      {"blank lno", {""}, {}, "search key lno can not is null"},
      {"one space", {" "}, {}, "search key lno can not is null"},
      {"U+0000 in lno",
       {std::string("AB\0", 3)},
       {},
       "input contain unicode U+0000 starting at position [2]. U+0000 and "
       "U+10FFFF are not allowed in the input attribute of a composite key"},
      {"scan refused", {"A"}, 0, "[01234567] error sending GET_STATE_BY_RANGE"},
      {"a fetch fails",
       {"A"},
       1,
       "iterator query next used info err: [01234567] unmarshal error"},
      {"an empty batch that says more follow",
       {"A"},
       {},
       "iterator query next used info err: invalid iterator state",
       true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.label);
    MemoryStub stub = WorldWithUses(5);
    // Five uses in batches of 2 need two fetches, so a request 1 exists to fail.
    stub.SetBatchSize(2);
    if (row.empty_batch_with_more) stub.AnswerEmptyBatchWithMore();
    if (row.failing_request) {
      // The scan's error is expected back unchanged, while a fetch error gains the "iterator query
      // next" prefix, so there the stub gets only the inner text.
      const std::string inner =
          *row.failing_request == 0 ? row.text : "[01234567] unmarshal error";
      stub.FailRequest(*row.failing_request, inner);
    }
    auto useds = SearchUseds(row.args, stub);
    ASSERT_FALSE(useds);
    EXPECT_EQ(useds.error(), row.text);
  }
}

TEST(SearchUseds, UsesTheFirstTextOnly) {
  MemoryStub stub = WorldWithUses(2);
  // The world also holds a use of "AB", so reading the second text would add "other lno" to the
  // list.
  auto useds = SearchUseds({"A", "AB"}, stub);
  ASSERT_TRUE(useds);
  EXPECT_EQ(*useds, Values(2));
}

}  // namespace
}  // namespace vantrel::testing
