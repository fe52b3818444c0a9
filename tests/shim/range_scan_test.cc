// The partial-key scan: the range it asks for, batches and their boundaries,
// and each failure text of the scan.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fake_peer.h"
#include "kv.pb.h"

namespace {

using namespace std::string_literals;
using protos::ChaincodeMessage;
using shim_test::AnswerTo;

using Entries = std::vector<std::pair<std::string, std::string>>;

// Drives GetStateByPartialCompositeKey and its iterator against a fake peer whose answerer turns
// each request into a reply. The answerer is either RangePeer, which pages through a sorted map,
// or a lambda with a fixed batch. It must be installed before the scan starts, because starting
// already sends the first request. The encoding helpers build the nested wire form: an encoded
// entry inside a result, inside a batch. ScanAll runs the has-next and next loop for the tests
// that need the whole listing, while the others call the iterator step by step to pin down where
// it stops.
std::string EncodeKv(const std::string& key, const std::string& value) {
  queryresult::KV kv;
  kv.set_namespace_("vantrel");
  kv.set_key(key);
  kv.set_value(value);
  return kv.SerializeAsString();
}

// The default metadata is a well-formed protobuf field, because the start of a scan decodes it;
// tests pass undecodable bytes here to see which batches have their metadata read.
std::string EncodeBatch(const std::vector<std::string>& results, bool has_more,
                        const std::string& id,
                        const std::string& metadata = "\x08\x01") {
  protos::QueryResponse batch;
  for (const auto& result : results)
    batch.add_results()->set_resultbytes(result);
  batch.set_has_more(has_more);
  batch.set_id(id);
  batch.set_metadata(metadata);
  return batch.SerializeAsString();
}

std::string UseKey(const std::string& lno, const std::string& sno) {
  // The s suffix keeps the embedded NULs; a plain literal would end at its first one and give an
  // empty string. Each part is closed by a NUL, so UseKey("A", "S1") is NUL, used_key, NUL, A,
  // NUL, S1, NUL.
  return "\0used_key\0"s + lno + '\0' + sno + '\0';
}

// Serves ranges from a sorted world state in batches of a chosen size; the
// batch id names the offset of the next batch.
class RangePeer {
 public:
  // The batch size must be at least 1: with 0 and a non-empty range, BatchFrom would return no
  // entries, promise more and name the same offset again.
  RangePeer(std::map<std::string, std::string> state, std::size_t batch_size)
      : state_(std::move(state)), batch_size_(batch_size) {}

  // The range request fills in_range_, and later requests page through that copy, so it has to
  // come first. Any other request type is read as a QueryStateNext, whose id must be a number or
  // std::stoul throws.
  std::optional<ChaincodeMessage> operator()(const ChaincodeMessage& request) {
    if (request.type() == ChaincodeMessage::GET_STATE_BY_RANGE) {
      protos::GetStateByRange range;
      range.ParseFromString(request.payload());
      in_range_.clear();
      // The range is half-open: the start key is included and the end key is not. std::string
      // compares bytes as unsigned, so an end key closing with \xF4 sorts after the ASCII keys
      // sharing its prefix.
      for (auto it = state_.lower_bound(range.startkey());
           it != state_.end() && it->first < range.endkey(); ++it) {
        in_range_.push_back(*it);
      }
      return AnswerTo(request, ChaincodeMessage::RESPONSE, BatchFrom(0));
    }
    protos::QueryStateNext next;
    next.ParseFromString(request.payload());
    return AnswerTo(request, ChaincodeMessage::RESPONSE,
                    BatchFrom(std::stoul(next.id())));
  }

 private:
  // The id is the offset where the following batch begins. With 10 entries and a size of 3, offset
  // 0 gives entries 0 to 2, id "3" and more to come; offset 9 gives one entry, id "10" and no
  // more. An empty range gives an empty last batch.
  std::string BatchFrom(std::size_t offset) const {
    std::vector<std::string> results;
    std::size_t end = std::min(offset + batch_size_, in_range_.size());
    for (std::size_t i = offset; i < end; ++i) {
      results.push_back(EncodeKv(in_range_[i].first, in_range_[i].second));
    }
    return EncodeBatch(results, end < in_range_.size(), std::to_string(end));
  }

  std::map<std::string, std::string> state_;
  std::size_t batch_size_;
  Entries in_range_;
};

class RangeScanTest : public ::testing::Test {
 protected:
  // An empty failure means the scan ran to its end. Only then is after_end set, to the error of
  // one further next.
  struct Result {
    Entries entries;
    std::string failure;
    std::string after_end;
  };

  // Every entry the scan yields, or the failure of its start or of a next.
  Result ScanAll(const std::string& lno) {
    Result result;
    auto scan = call_.stub.GetStateByPartialCompositeKey("used_key", {lno});
    if (!scan) {
      result.failure = "start: " + scan.error();
      return result;
    }
    while ((*scan)->HasNext()) {
      auto kv = (*scan)->Next();
      if (!kv) {
        result.failure = "next: " + kv.error();
        return result;
      }
      result.entries.emplace_back(kv->key, kv->value);
    }
    // One call beyond the end, made on purpose although has-next is false. "entry" marks the case
    // where it wrongly yields something, so a comparison with the expected error text fails.
    auto after_end = (*scan)->Next();
    result.after_end = after_end ? "entry" : after_end.error();
    return result;
  }

  std::vector<ChaincodeMessage> Requests() { return call_.peer->Requests(); }

  // The stub under test and the peer answering it belong to the same call. GoogleTest builds a new
  // fixture for each test, so no requests or answerers carry over.
  shim_test::FakeCall call_;
};

TEST_F(RangeScanTest, AsksForPartialKeyRange) {
  call_.peer->SetAnswerer([](const ChaincodeMessage& request) {
    return AnswerTo(request, ChaincodeMessage::RESPONSE,
                    EncodeBatch({}, false, "q"));
  });
  // The listing is ignored; only the request that the scan sent matters here. The attribute mixes
  // ASCII with a three-byte UTF-8 character, which must reach the key unchanged.
  ScanAll("L\xE4\xB8\xAD");
  auto requests = Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].type(), ChaincodeMessage::GET_STATE_BY_RANGE);
  EXPECT_EQ(requests[0].txid(), "0123456789abcdef");
  EXPECT_EQ(requests[0].channel_id(), "testchannel");
  protos::GetStateByRange range;
  ASSERT_TRUE(range.ParseFromString(requests[0].payload()));
  EXPECT_EQ(range.startkey(), "\0used_key\0L\xE4\xB8\xAD\0"s);
  // The end key is the start key followed by U+10FFFF in UTF-8. That code point is refused inside
  // attributes, so it can serve as an upper bound for whatever follows the prefix.
  EXPECT_EQ(range.endkey(), "\0used_key\0L\xE4\xB8\xAD\0\xF4\x8F\xBF\xBF"s);
  EXPECT_EQ(range.collection(), "");
  EXPECT_EQ(range.metadata(), "");
}

// For a non-empty range the expected count is the number of batches less one, since the first
// batch arrives with the answer to the range request. Ten uses in threes make four batches and so
// three next requests.
struct BatchCase {
  const char* name;
  std::size_t uses;
  std::size_t batch_size;
  std::size_t expected_next_requests;
};

class RangeBatchTest : public RangeScanTest,
                       public ::testing::WithParamInterface<BatchCase> {};

TEST_P(RangeBatchTest, YieldsEveryUseOfTheLnoInKeyOrder) {
  const BatchCase& c = GetParam();
  std::map<std::string, std::string> state;
  Entries expected;
  for (std::size_t i = 0; i < c.uses; ++i) {
    // Starting at 1000 keeps all serial numbers at four digits, so byte order in the map equals
    // counting order; unpadded, S10 would sort before S9.
    std::string sno = "S" + std::to_string(1000 + i);
    state[UseKey("A", sno)] = "use " + sno;
    expected.emplace_back(UseKey("A", sno), "use " + sno);
  }
  // Three neighbours the range must leave out. "AB" differs where the prefix for "A" has its
  // closing NUL and so sorts past the end key, the empty lno sorts before the start key, and the
  // simple key lacks the leading NUL.
  state[UseKey("AB", "S1")] = "other lno";
  state[UseKey("", "S1")] = "empty lno";
  state["biz_info_dto_key_A"] = "simple key";
  call_.peer->SetAnswerer(RangePeer(state, c.batch_size));

  Result result = ScanAll("A");
  EXPECT_EQ(result.failure, "");
  EXPECT_EQ(result.entries, expected);
  EXPECT_EQ(result.after_end, "no such key");

  auto requests = Requests();
  // The first request is the range request, hence the added one and the loop starting at 1.
  ASSERT_EQ(requests.size(), 1 + c.expected_next_requests);
  for (std::size_t i = 1; i < requests.size(); ++i) {
    EXPECT_EQ(requests[i].type(), ChaincodeMessage::QUERY_STATE_NEXT);
    EXPECT_EQ(requests[i].txid(), "0123456789abcdef");
    EXPECT_EQ(requests[i].channel_id(), "testchannel");
    protos::QueryStateNext next;
    ASSERT_TRUE(next.ParseFromString(requests[i].payload()));
    // RangePeer names each batch by offset, so the ids must step by the batch size: 3, 6 and 9 for
    // ten uses in threes. A stale or skipped id would show here.
    EXPECT_EQ(next.id(), std::to_string(i * c.batch_size));
  }
}

// The exact-batch row guards against a needless request when the last batch is full, and the row
// with one use more checks that a single leftover entry is still fetched.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, RangeBatchTest,
    ::testing::Values(BatchCase{"none", 0, 3, 0}, BatchCase{"one", 1, 3, 0},
                      BatchCase{"exactly_one_batch", 3, 3, 0},
                      BatchCase{"one_more_than_a_batch", 4, 3, 1},
                      BatchCase{"several_batches", 10, 3, 3},
                      BatchCase{"batches_of_one", 3, 1, 2}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// An empty attribute still contributes its closing NUL, so the start key is NUL, used_key, NUL,
// NUL. Both stored keys begin with it, and the one with the empty serial number sorts first
// because NUL is below "x".
TEST_F(RangeScanTest, EmptyAttributeAndEmptySerialNumber) {
  std::map<std::string, std::string> state{{UseKey("", ""), "first"},
                                           {UseKey("", "x"), "second"}};
  call_.peer->SetAnswerer(RangePeer(state, 100));
  Result result = ScanAll("");
  EXPECT_EQ(result.failure, "");
  EXPECT_EQ(result.entries,
            (Entries{{UseKey("", ""), "first"}, {UseKey("", "x"), "second"}}));
}

// Rows that fail while the key is formed still give a valid empty answer, so their failure cannot
// come from the peer.
struct StartFailureCase {
  const char* name;
  std::vector<std::string> attributes;
  std::optional<ChaincodeMessage::Type> answer_type;  // none: writes fail
  std::string answer_payload;
  std::string expected;
};

class RangeStartFailureTest
    : public RangeScanTest,
      public ::testing::WithParamInterface<StartFailureCase> {};

TEST_P(RangeStartFailureTest, ScanDoesNotStart) {
  const StartFailureCase& c = GetParam();
  if (c.answer_type) {
    // Capturing by reference is sound because GoogleTest keeps the parameter alive for the whole
    // test.
    call_.peer->SetAnswerer([&c](const ChaincodeMessage& request) {
      return AnswerTo(request, *c.answer_type, c.answer_payload);
    });
  } else {
    call_.peer->FailWrites();
  }
  auto scan =
      call_.stub.GetStateByPartialCompositeKey("used_key", c.attributes);
  ASSERT_FALSE(scan.has_value());
  EXPECT_EQ(scan.error(), c.expected);
}

// Positions count bytes within the attribute, so the NUL in "ab\0" is at 2. The bracketed prefix
// is the first eight characters of the transaction id 0123456789abcdef. A peer's error payload and
// a metadata decoding failure are passed on without that prefix.
INSTANTIATE_TEST_SUITE_P(
    Rows, RangeStartFailureTest,
    ::testing::Values(
        StartFailureCase{"key_forming_nul",
                         {"ab\0"s},
                         ChaincodeMessage::RESPONSE,
                         "",
                         "input contain unicode U+0000 starting at position "
                         "[2]. U+0000 and U+10FFFF are not allowed in the "
                         "input attribute of a composite key"},
        StartFailureCase{"key_forming_max",
                         {"\xF4\x8F\xBF\xBF"},
                         ChaincodeMessage::RESPONSE,
                         "",
                         "input contain unicode U+10FFFF starting at position "
                         "[0]. U+0000 and U+10FFFF are not allowed in the "
                         "input attribute of a composite key"},
        StartFailureCase{"not_sent",
                         {"A"},
                         std::nullopt,
                         "",
                         "[01234567] error sending GET_STATE_BY_RANGE"},
        StartFailureCase{"error_answer",
                         {"A"},
                         ChaincodeMessage::ERROR,
                         "range refused",
                         "range refused"},
        StartFailureCase{"undecodable_batch",
                         {"A"},
                         ChaincodeMessage::RESPONSE,
                         "\xFF",
                         "[01234567] GetStateByRangeResponse unmarshall error"},
        StartFailureCase{"undecodable_metadata",
                         {"A"},
                         ChaincodeMessage::RESPONSE,
                         EncodeBatch({}, false, "q", "\xFF"),
                         "proto: cannot parse invalid wire-format data"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(RangeScanTest, KeyFormingFailureSendsNothing) {
  auto scan = call_.stub.GetStateByPartialCompositeKey("used_key", {"\0"s});
  ASSERT_FALSE(scan.has_value());
  // The attributes are checked before anything is sent, so a refused key costs no request to the
  // peer.
  EXPECT_TRUE(Requests().empty());
}

TEST_F(RangeScanTest, UndecodableEntryFailsAndKeepsPosition) {
  call_.peer->SetAnswerer([](const ChaincodeMessage& request) {
    return AnswerTo(request, ChaincodeMessage::RESPONSE,
                    EncodeBatch({"\xFF", EncodeKv("k", "v")}, false, "q"));
  });
  auto scan = call_.stub.GetStateByPartialCompositeKey("used_key", {"A"});
  ASSERT_TRUE(scan.has_value());
  // The second attempt must meet the same undecodable entry. Had the first failure moved the
  // position, this round would yield "k" instead of failing.
  for (int attempt = 0; attempt < 2; ++attempt) {
    ASSERT_TRUE((*scan)->HasNext());
    auto kv = (*scan)->Next();
    ASSERT_FALSE(kv.has_value());
    EXPECT_EQ(kv.error(),
              "error unmarshaling result from bytes: proto: cannot parse "
              "invalid wire-format data");
  }
}

TEST_F(RangeScanTest, EmptyBatchWithMoreIsInvalidState) {
  call_.peer->SetAnswerer([](const ChaincodeMessage& request) {
    return AnswerTo(request, ChaincodeMessage::RESPONSE,
                    EncodeBatch({}, true, "q"));
  });
  auto scan = call_.stub.GetStateByPartialCompositeKey("used_key", {"A"});
  ASSERT_TRUE(scan.has_value());
  // Has-next answers true from the has-more flag alone, even with no entry at hand. Next has
  // neither an entry to return nor, at this point, a fetch to make, so it reports the invalid
  // state.
  EXPECT_TRUE((*scan)->HasNext());
  auto kv = (*scan)->Next();
  ASSERT_FALSE(kv.has_value());
  EXPECT_EQ(kv.error(), "invalid iterator state");
  EXPECT_EQ(Requests().size(), 1u);  // has-next and next sent nothing
}

// When fail_writes is set, the request never reaches the answerer, so answer_type and
// answer_payload play no part in that row.
struct FetchFailureCase {
  const char* name;
  bool fail_writes;
  ChaincodeMessage::Type answer_type;
  std::string answer_payload;
  std::string expected;
};

class RangeFetchFailureTest
    : public RangeScanTest,
      public ::testing::WithParamInterface<FetchFailureCase> {};

TEST_P(RangeFetchFailureTest, NextFailsWithoutYieldingTheEntry) {
  const FetchFailureCase& c = GetParam();
  call_.peer->SetAnswerer(
      [this,
       &c](const ChaincodeMessage& request) -> std::optional<ChaincodeMessage> {
        // The first batch holds one entry and promises more, so the very first next has to fetch.
        if (request.type() == ChaincodeMessage::GET_STATE_BY_RANGE) {
          return AnswerTo(request, ChaincodeMessage::RESPONSE,
                          EncodeBatch({EncodeKv("k1", "v1")}, true, "q"));
        }
        return AnswerTo(request, c.answer_type, c.answer_payload);
      });
  auto scan = call_.stub.GetStateByPartialCompositeKey("used_key", {"A"});
  ASSERT_TRUE(scan.has_value());
  // Writes may fail only from here on; set any earlier, the scan itself would not start.
  if (c.fail_writes) call_.peer->FailWrites();
  // Taking the last entry of a batch that promises more fetches the following batch before the
  // entry is handed out. A failed fetch therefore returns the error in place of k1, and k1 is not
  // offered again.
  auto kv = (*scan)->Next();
  ASSERT_FALSE(kv.has_value());
  EXPECT_EQ(kv.error(), c.expected);
  // The batch is used up and more was promised.
  EXPECT_TRUE((*scan)->HasNext());
  EXPECT_EQ((*scan)->Next().error(), "invalid iterator state");
}

// The decoding text for a following batch differs from the one for the first batch, so the two
// must not be merged into a shared message.
INSTANTIATE_TEST_SUITE_P(
    Rows, RangeFetchFailureTest,
    ::testing::Values(
        FetchFailureCase{"not_sent", true, ChaincodeMessage::RESPONSE, "",
                         "[01234567] error sending QUERY_STATE_NEXT"},
        FetchFailureCase{"error_answer", false, ChaincodeMessage::ERROR,
                         "no next", "no next"},
        FetchFailureCase{"undecodable_batch", false, ChaincodeMessage::RESPONSE,
                         "\xFF", "[01234567] unmarshal error"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(RangeScanTest, NextBatchMetadataIsNotDecoded) {
  call_.peer->SetAnswerer([](const ChaincodeMessage& request) {
    if (request.type() == ChaincodeMessage::GET_STATE_BY_RANGE) {
      return AnswerTo(request, ChaincodeMessage::RESPONSE,
                      EncodeBatch({EncodeKv("k1", "v1")}, true, "q"));
    }
    // The same metadata bytes make a scan fail when they come with its first batch. Here they come
    // with the second, and both entries must still be listed.
    return AnswerTo(request, ChaincodeMessage::RESPONSE,
                    EncodeBatch({EncodeKv("k2", "v2")}, false, "q", "\xFF"));
  });
  Result result = ScanAll("A");
  EXPECT_EQ(result.failure, "");
  EXPECT_EQ(result.entries, (Entries{{"k1", "v1"}, {"k2", "v2"}}));
}

}  // namespace
