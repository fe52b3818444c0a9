// The world-state helpers, the blank rule and the record read procedure.
#include "vantrel_chain/store.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "json/json.h"
#include "memory_stub.h"
#include "vantrel_chain/format.h"
#include "vantrel_chain/record_read.h"
#include "vantrel_chain/records.h"

namespace vantrel::testing {
namespace {

TEST(Blank, OnlyTheEmptyTextAndASingleSpaceAreBlank) {
  struct Case {
    std::string text;
    bool blank;
  };
  // The rule looks at the whole text and trims nothing, so two spaces, a tab and the no-break
  // space C2 A0 are ordinary values. The last row needs its explicit length: built from the bare
  // literal, the string would end at the NUL and be the empty text, which is blank.
  const std::vector<Case> cases = {
      {"", true},          {" ", true},
      {"  ", false},       {"\t", false},
      {" a", false},       {"a ", false},
      {"\xC2\xA0", false}, {std::string("\0", 1), false},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(IsBlank(row.text), row.blank) << "[" << row.text << "]";
  }
}

TEST(Format, FillsPlaceholdersInOrderWithTextsTakenAsTheyAre) {
  EXPECT_EQ(Format("a %s b ", {"x"}), "a x b ");
  // Inserted text is not scanned again: the %s that fills the first placeholder stays as text, and
  // the second argument still goes to the second placeholder.
  EXPECT_EQ(Format("%s-%s", {"%s", "%d"}), "%s-%d");
  EXPECT_EQ(Format(" %s json marshal data fail,err: %s", {"k", "e"}),
            " k json marshal data fail,err: e");
  // A surplus argument is dropped without an error.
  EXPECT_EQ(Format("no placeholder", {"x"}), "no placeholder");
  // The length of two keeps the NUL, so this shows that an argument is copied by size and not up
  // to its first zero byte.
  EXPECT_EQ(Format("%s", {std::string("\0\x01", 2)}), std::string("\0\x01", 2));
}

TEST(GetStateByte, TellsAMissingValueFromAnEmptyOne) {
  MemoryStub stub;
  stub.world()["empty"] = "";
  stub.world()["full"] = "{\"a\":1}";

  auto missing = getStateByte("none", stub);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "The query information is empty ");

  auto empty = getStateByte("empty", stub);
  ASSERT_TRUE(empty);
  EXPECT_EQ(*empty, "");

  auto full = getStateByte("full", stub);
  ASSERT_TRUE(full);
  EXPECT_EQ(*full, "{\"a\":1}");

  EXPECT_EQ(stub.requests(),
            (std::vector<Request>{Request::Get("none"), Request::Get("empty"),
                                  Request::Get("full")}));
}

TEST(GetStateByte, HandsOnAFailedReadUnchanged) {
  MemoryStub stub;
  stub.world()["k"] = "v";
  stub.FailRequest(0, "[abcdefgh] error sending GET_STATE: transport closed");
  auto read = getStateByte("k", stub);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(),
            "[abcdefgh] error sending GET_STATE: transport closed");
}

TEST(PutStateStruct, NamesTheKeyBytesUnchangedWhenTheWriteFails) {
  MemoryStub stub;
  // Fourteen bytes: 1 + 8 + 1 for the name between its NULs, then A, NUL, B, NUL. The error text
  // must carry the zero bytes too.
  const std::string key("\0used_key\0A\0B\0", 14);
  stub.FailRequest(0, "peer refused");
  ChipUsedDto use;
  auto put = putStateStruct(key, use, stub);
  ASSERT_FALSE(put);
  EXPECT_EQ(put.error(), "putState " + key + " data fail,err: peer refused");
  EXPECT_TRUE(stub.world().empty());
}

TEST(PutStateStruct, ReportsAnEncodingFailureWithTheKeyAndSendsNothing) {
  MemoryStub stub;
  InvoiceInfoDto invoice;
  invoice.Amount = std::numeric_limits<double>::quiet_NaN();
  // Encoding the same record directly supplies the writer's error text, so the expected message
  // below does not fix its wording. JSON has no NaN, which is why this amount fails.
  auto writer = json::Encode(invoice);
  ASSERT_FALSE(writer);
  auto put = putStateStruct("invoice_info_dto_1", invoice, stub);
  ASSERT_FALSE(put);
  EXPECT_EQ(put.error(), " invoice_info_dto_1 json marshal data fail,err: " +
                             writer.error());
  // Encoding comes before the write request, so a record that cannot be encoded does not reach the
  // peer.
  EXPECT_TRUE(stub.requests().empty());
}

TEST(PutStateStruct, StoresExactlyTheWritersBytes) {
  MemoryStub stub;
  ChipPacking packing{"S1", "box", 3};
  ASSERT_TRUE(putStateStruct("k", packing, stub));
  EXPECT_EQ(stub.requests(),
            std::vector<Request>{Request::Put(
                "k", R"({"chipSno":"S1","packInfo":"box","packCount":3})")});
}

TEST(ReadRecord, TestsCountAndBlankBeforeReadingAndKeepsTheTextAsItCame) {
  const ReadSlots slots{"count message ", "prefix_"};
  struct Case {
    std::vector<std::string> args;
    std::string failure;  // empty: the read succeeds
    std::vector<Request> requests;
  };
  // The count is tested first, then blankness, both before a request goes out, hence the empty
  // request lists. Two spaces are not blank and become part of the key. The quoted argument keeps
  // its quotes in the key, as it is not decoded as JSON.
  const std::vector<Case> cases = {
      {{}, "count message ", {}},
      {{"a", "b"}, "count message ", {}},
      {{""}, "search key can not is null", {}},
      {{" "}, "search key can not is null", {}},
      {{"  "}, "The query information is empty ", {Request::Get("prefix_  ")}},
      {{"\"x\""},
       "The query information is empty ",
       {Request::Get("prefix_\"x\"")}},
      {{"stored"}, "", {Request::Get("prefix_stored")}},
  };
  for (const auto& row : cases) {
    MemoryStub stub;
    stub.world()["prefix_stored"] = "bytes";
    auto read = ReadRecord(slots, row.args, stub);
    if (row.failure.empty()) {
      ASSERT_TRUE(read);
      EXPECT_EQ(*read, "bytes");
    } else {
      ASSERT_FALSE(read);
      EXPECT_EQ(read.error(), row.failure);
    }
    EXPECT_EQ(stub.requests(), row.requests);
  }
}

}  // namespace
}  // namespace vantrel::testing
