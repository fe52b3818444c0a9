// State requests and range scans of the host library, driven through the
// probe chaincode against the peer emulator.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "chaincode_run.h"

namespace shim_test {
namespace {

using namespace std::string_literals;
using emulator::HookAnswer;
using emulator::MakeAnswer;
using emulator::MakeCall;

// Runs the probe chaincode as a separate process with the peer emulator at the other end of its
// stream. Invoke sends a transaction, the probe performs one stub operation, and the state
// requests this causes are answered from the emulator's state or by a hook the test installs. The
// probe's completed response then comes back as the result. StartProbe has to run first, since the
// other helpers reach the emulator through run_. Tests check both the probe's answer and the
// requests the emulator recorded, which also shows when nothing was sent.
std::string UseKey(const std::string& lno, const std::string& sno) {
  return "\0used_key\0"s + lno + '\0' + sno + '\0';
}

class ProbeProcessTest : public ::testing::Test {
 protected:
  // Options are passed on when the run is created, so a test must settle its batch size
  // beforehand. Waiting for readiness keeps the first call from being sent too early.
  void StartProbe(emulator::Options options = {}) {
    run_ = std::make_unique<ChaincodeRun>(ProbeBinary(), options);
    ASSERT_TRUE(peer().WaitUntilReady());
  }

  // Valid only after StartProbe, because run_ is null until then.
  emulator::PeerEmulator& peer() { return run_->peer(); }

  // The probe's answer to one transaction.
  protos::Response Invoke(const std::vector<std::string>& args,
                          const std::string& txid = "probe-tx-1") {
    auto answer = peer().Call(ChaincodeMessage::TRANSACTION, txid, args);
    EXPECT_TRUE(answer.has_value());
    // The missing answer is already recorded as a test failure; the default response, with status
    // 0, lets the caller's comparisons go on without reading an empty optional.
    if (!answer) return {};
    return CompletedResponse(*answer);
  }

  // The state requests of one type received so far.
  std::vector<ChaincodeMessage> RequestsOf(ChaincodeMessage::Type type) {
    std::vector<ChaincodeMessage> found;
    for (const auto& request : peer().Requests()) {
      if (request.type() == type) found.push_back(request);
    }
    return found;
  }

  void WaitForRequests(std::size_t count) {
    // Polls up to 1000 times with 5 ms between, so about five seconds at most, and returns as soon
    // as enough requests have arrived.
    for (int i = 0; i < 1000 && peer().Requests().size() < count; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_GE(peer().Requests().size(), count);
  }

  void AnswerWith(ChaincodeMessage::Type request_type,
                  ChaincodeMessage::Type answer_type,
                  std::optional<std::string> payload) {
    // The hook runs after this helper has returned, so it captures its three values by copy.
    // Returning nullopt for other request types leaves those to the emulator's own answer, which
    // lets a test spoil just one step of an operation.
    peer().SetRequestHook(
        [=](const ChaincodeMessage& request) -> std::optional<HookAnswer> {
          if (request.type() != request_type) return std::nullopt;
          return HookAnswer{MakeAnswer(request, answer_type, payload), false};
        });
  }

  std::unique_ptr<ChaincodeRun> run_;
};

TEST_F(ProbeProcessTest, InitAnswerFromStatus500IsError) {
  StartProbe();
  struct Case {
    std::string status;
    ChaincodeMessage::Type type;
    std::string payload;
  };
  // The cases sit on both sides of the limit: 499 still completes, 500 and 501 do not. An ERROR
  // carries the bare message, while COMPLETED carries the encoded response, where \xF3\x03 is 115
  // + 3 * 128 = 499 and \x0C is the message length of 12.
  const Case cases[] = {
      {"500", ChaincodeMessage::ERROR, "init refused"},
      {"501", ChaincodeMessage::ERROR, "init refused"},
      {"499", ChaincodeMessage::COMPLETED, "\x08\xF3\x03\x12\x0Cinit refused"},
      {"200", ChaincodeMessage::COMPLETED, "\x08\xC8\x01\x12\x0Cinit refused"},
  };
  for (const Case& c : cases) {
    // A separate transaction id per status lets the log line checked below be tied to the 500
    // case.
    auto answer = peer().Call(ChaincodeMessage::INIT, "init-" + c.status,
                              {"status", c.status, "init refused"});
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->type(), c.type) << c.status;
    EXPECT_EQ(answer->payload(), c.payload) << c.status;
  }
  // The stream is ended first so that the process exits; its error output is taken from the
  // finished run.
  peer().EndStream();
  const std::string err = run_->Wait().err;
  EXPECT_NE(err.find("[init-500] Init get error response. Sending ERROR"),
            std::string::npos)
      << err;
}

TEST_F(ProbeProcessTest, GetStateReadsValueOrNothing) {
  StartProbe();
  // \xFF cannot occur in UTF-8, so this shows that values travel as raw bytes.
  peer().PutState("k1", "stored \xFF value");
  protos::Response found = Invoke({"get", "k1"});
  EXPECT_EQ(found.status(), 200);
  EXPECT_EQ(found.payload(), "value:stored \xFF value");
  EXPECT_EQ(Invoke({"get", "missing"}).payload(), "none");
  auto gets = RequestsOf(ChaincodeMessage::GET_STATE);
  ASSERT_EQ(gets.size(), 2u);
  EXPECT_EQ(gets[0].txid(), "probe-tx-1");
  EXPECT_EQ(gets[0].channel_id(), "testchannel");
  // The request holds the key alone: field 1, length 2, "k1". Other fields are empty and therefore
  // not encoded.
  EXPECT_EQ(gets[0].payload(), "\x0A\x02k1");
}

TEST_F(ProbeProcessTest, ResponseWithEmptyPayloadIsAnEmptyValue) {
  StartProbe();
  // The payload is present but empty, which must stay distinct from a missing key: the probe
  // answers "value:" here and "none" there.
  AnswerWith(ChaincodeMessage::GET_STATE, ChaincodeMessage::RESPONSE, "");
  EXPECT_EQ(Invoke({"get", "k"}).payload(), "value:");
}

TEST_F(ProbeProcessTest, PutStateWritesKeyAndValue) {
  StartProbe();
  // The key contains NUL bytes, so it must pass through the call's arguments and the put request
  // without being cut short.
  const std::string key = UseKey("L1", "S1");
  EXPECT_EQ(Invoke({"put", key, "{\"a\":1}"}).payload(), "ok");
  EXPECT_EQ(peer().GetState(key), std::optional<std::string>("{\"a\":1}"));
}

TEST_F(ProbeProcessTest, PutStateWithEmptyKeySendsNothing) {
  StartProbe();
  // The empty string still counts as a parameter, so the probe reaches its put operation and the
  // refusal comes from the stub.
  protos::Response answer = Invoke({"put", "", "v"});
  EXPECT_EQ(answer.status(), 500);
  EXPECT_EQ(answer.message(), "key must not be an empty string");
  EXPECT_TRUE(peer().Requests().empty());
}

TEST_F(ProbeProcessTest, ErrorAnswersBecomeFailureTexts) {
  StartProbe();
  AnswerWith(ChaincodeMessage::GET_STATE, ChaincodeMessage::ERROR,
             "ledger unavailable");
  // The peer's error payload becomes the failure text as it stands, with no prefix added.
  EXPECT_EQ(Invoke({"get", "k"}).message(), "ledger unavailable");
  AnswerWith(ChaincodeMessage::PUT_STATE, ChaincodeMessage::ERROR,
             "write refused");
  EXPECT_EQ(Invoke({"put", "k", "v"}).message(), "write refused");
}

TEST_F(ProbeProcessTest, SecondRequestOfSameTransactionIsRefusedWhileOneWaits) {
  StartProbe();
  // This hook leaves each request unanswered, so the first get stays waiting until the test
  // answers it by hand.
  peer().SetRequestHook([](const ChaincodeMessage&) {
    return std::optional<HookAnswer>(HookAnswer{std::nullopt, true});
  });
  ASSERT_TRUE(peer().Send(
      MakeCall(ChaincodeMessage::TRANSACTION, "dup-tx", {"get", "k"})));
  // Without this wait the second call could overtake the first, and there might be no recorded
  // request to copy.
  WaitForRequests(1);
  // Copied now because the late answer has to be built from this very request.
  const ChaincodeMessage first = peer().Requests()[0];
  ASSERT_TRUE(peer().Send(
      MakeCall(ChaincodeMessage::TRANSACTION, "dup-tx", {"get", "k"})));
  auto refused = peer().ReceiveFor("dup-tx");
  ASSERT_TRUE(refused.has_value());
  // The prefix is the first eight characters of the channel id "testchannel", not of the
  // transaction id.
  EXPECT_EQ(CompletedResponse(*refused).message(), "[testchan] channel exists");
  // The waiting request still gets its answer.
  ASSERT_TRUE(
      peer().Send(MakeAnswer(first, ChaincodeMessage::RESPONSE, "late")));
  // Both calls share one transaction id, so the answers are told apart by order: the refusal came
  // first, and this is the first call's own answer.
  auto answered = peer().ReceiveFor("dup-tx");
  ASSERT_TRUE(answered.has_value());
  EXPECT_EQ(CompletedResponse(*answered).payload(), "value:late");
}

TEST_F(ProbeProcessTest, WaitingRequestDoesNotHoldServingOpen) {
  StartProbe();
  peer().SetRequestHook([](const ChaincodeMessage&) {
    return std::optional<HookAnswer>(HookAnswer{std::nullopt, true});
  });
  ASSERT_TRUE(peer().Send(
      MakeCall(ChaincodeMessage::TRANSACTION, "stuck-tx", {"get", "k"})));
  // Makes sure the get is really waiting before the other call is sent and the stream is ended.
  WaitForRequests(1);
  // Other calls are served while one waits.
  EXPECT_EQ(Invoke({"key", "t", "a"}, "other-tx").payload(), "\0t\0a\0"s);
  // Ends the stream while stuck-tx still has no answer; the process has to finish all the same for
  // Wait to return.
  peer().EndStream();
  emulator::ProcessResult result = run_->Wait();
  EXPECT_EQ(result.out,
            "Error starting probe: received EOF, ending chaincode stream: EOF");
  // The probe's main writes the failure to standard output and returns 0, so the text is the only
  // sign that serving ended with an error.
  EXPECT_EQ(result.exit_status, 0);
}

TEST_F(ProbeProcessTest, CompositeKeyRefusesNulAndMaxCodePoint) {
  StartProbe();
  EXPECT_EQ(Invoke({"key", "used_key", "ab\0"s, "x"}).message(),
            "input contain unicode U+0000 starting at position [2]. U+0000 "
            "and U+10FFFF are not allowed in the input attribute of a "
            "composite key");
  // The position is counted within the offending attribute: "x" takes byte 0, so U+10FFFF starts
  // at 1, and the earlier "L" does not count.
  EXPECT_EQ(Invoke({"key", "used_key", "L", "x\xF4\x8F\xBF\xBF"}).message(),
            "input contain unicode U+10FFFF starting at position [1]. U+0000 "
            "and U+10FFFF are not allowed in the input attribute of a "
            "composite key");
  // A scan applies the same check to its attributes; "start: " is added by the probe to show that
  // the scan did not begin.
  EXPECT_EQ(Invoke({"range", "used_key", "\xF4\x8F\xBF\xBF"}).message(),
            "start: input contain unicode U+10FFFF starting at position [0]. "
            "U+0000 and U+10FFFF are not allowed in the input attribute of a "
            "composite key");
  EXPECT_TRUE(peer().Requests().empty());
}

// next_requests counts only the fetches after the first batch: 250 uses at 100 per batch arrive as
// 100, 100 and 50, which takes two.
struct BatchCase {
  const char* name;
  std::size_t uses;
  std::size_t batch_size;
  std::size_t next_requests;
};

class ProbeRangeBatchTest : public ProbeProcessTest,
                            public ::testing::WithParamInterface<BatchCase> {};

TEST_P(ProbeRangeBatchTest, ListsOnlyTheLnoInBatches) {
  const BatchCase& c = GetParam();
  emulator::Options options;
  options.range_batch_size = c.batch_size;
  StartProbe(options);
  std::string expected;
  for (std::size_t i = 0; i < c.uses; ++i) {
    // Counting from 100 keeps three digits up to the largest case, S349, so the expected text is
    // in the emulator's key order.
    const std::string sno = "S" + std::to_string(100 + i);
    peer().PutState(UseKey("A", sno), "v" + sno);
    expected += UseKey("A", sno) + "=v" + sno + ";";
  }
  // Near misses that must not be listed: a longer lno sharing the first letter, the next lno, and
  // a key with no composite form.
  peer().PutState(UseKey("AB", "S1"), "longer lno");
  peer().PutState(UseKey("B", "S1"), "other lno");
  peer().PutState("biz_info_dto_key_A", "simple key");
  protos::Response listing = Invoke({"range", "used_key", "A"});
  EXPECT_EQ(listing.status(), 200) << listing.message();
  // Comparing the whole listing catches a lost, repeated or misplaced entry at a batch boundary as
  // well as a foreign one.
  EXPECT_EQ(listing.payload(), expected);
  EXPECT_EQ(RequestsOf(ChaincodeMessage::GET_STATE_BY_RANGE).size(), 1u);
  EXPECT_EQ(RequestsOf(ChaincodeMessage::QUERY_STATE_NEXT).size(),
            c.next_requests);
}

INSTANTIATE_TEST_SUITE_P(
    Boundaries, ProbeRangeBatchTest,
    ::testing::Values(BatchCase{"none", 0, 2, 0}, BatchCase{"one", 1, 2, 0},
                      BatchCase{"exactly_one_batch", 2, 2, 0},
                      BatchCase{"one_more_than_a_batch", 3, 2, 1},
                      BatchCase{"several_batches", 7, 2, 3},
                      BatchCase{"peer_batch_size", 250, 100, 2}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(ProbeProcessTest, NextAfterTheLastEntryHasNoSuchKey) {
  StartProbe();
  peer().PutState(UseKey("A", "S1"), "v");
  // Drain keeps calling next without asking has-next, so the call after the only entry fails, and
  // the probe returns that text behind the listing as a success.
  EXPECT_EQ(Invoke({"drain", "used_key", "A"}).payload(),
            UseKey("A", "S1") + "=v;end: no such key");
}

// The expected message starts with "start: " or "next: ", which the probe adds, so each row also
// fixes the step at which the failure appears.
struct RangeFailureCase {
  const char* name;
  ChaincodeMessage::Type request_type;
  ChaincodeMessage::Type answer_type;
  std::string payload;
  std::string message;  // of the probe's answer
};

class ProbeRangeFailureTest
    : public ProbeProcessTest,
      public ::testing::WithParamInterface<RangeFailureCase> {};

TEST_P(ProbeRangeFailureTest, FailsWithText) {
  const RangeFailureCase& c = GetParam();
  emulator::Options options;
  // Two entries in batches of one force a next request, without which the QUERY_STATE_NEXT rows
  // would never meet their hook.
  options.range_batch_size = 1;
  StartProbe(options);
  peer().PutState(UseKey("A", "S1"), "v1");
  peer().PutState(UseKey("A", "S2"), "v2");
  // Only the chosen request type is spoiled; in the QUERY_STATE_NEXT rows the emulator answers the
  // range request itself, so the scan starts normally.
  AnswerWith(c.request_type, c.answer_type, c.payload);
  // The id is longer than eight characters, so the expected texts show it shortened to [range-tx].
  protos::Response answer = Invoke({"range", "used_key", "A"}, "range-tx-1");
  EXPECT_EQ(answer.status(), 500);
  // The probe drops the entries gathered so far when a next fails, so the message holds the
  // failure alone.
  EXPECT_EQ(answer.message(), c.message);
}

// In the undecodable_entry row the batch itself is well formed: a result of length 3 wraps a
// one-byte entry, \xFF. The scan therefore starts, and the failure appears only when next decodes
// that entry.
INSTANTIATE_TEST_SUITE_P(
    Rows, ProbeRangeFailureTest,
    ::testing::Values(
        RangeFailureCase{"start_error", ChaincodeMessage::GET_STATE_BY_RANGE,
                         ChaincodeMessage::ERROR, "no range for you",
                         "start: no range for you"},
        RangeFailureCase{"start_undecodable",
                         ChaincodeMessage::GET_STATE_BY_RANGE,
                         ChaincodeMessage::RESPONSE, "\xFF",
                         "start: [range-tx] GetStateByRangeResponse unmarshall "
                         "error"},
        RangeFailureCase{"empty_batch_with_more",
                         ChaincodeMessage::GET_STATE_BY_RANGE,
                         ChaincodeMessage::RESPONSE,
                         emulator::EncodeBatch("", {}, true, "b1"),
                         "next: invalid iterator state"},
        RangeFailureCase{"undecodable_entry",
                         ChaincodeMessage::GET_STATE_BY_RANGE,
                         ChaincodeMessage::RESPONSE, "\x0A\x03\x0A\x01\xFF"s,
                         "next: error unmarshaling result from bytes: proto: "
                         "cannot parse invalid wire-format data"},
        RangeFailureCase{"next_error", ChaincodeMessage::QUERY_STATE_NEXT,
                         ChaincodeMessage::ERROR, "batch gone",
                         "next: batch gone"},
        RangeFailureCase{"next_undecodable", ChaincodeMessage::QUERY_STATE_NEXT,
                         ChaincodeMessage::RESPONSE, "\xFF",
                         "next: [range-tx] unmarshal error"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace shim_test
