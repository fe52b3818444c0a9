// The stub's state read and state write as the peer sees them, and their
// failure texts.
#include <gtest/gtest.h>

#include <string>

#include "fake_peer.h"

namespace {

using namespace std::string_literals;
using protos::ChaincodeMessage;
using shim_test::AnswerTo;

// Googletest builds a new fixture object for each test, so the answerer, the recorded requests and
// the pending calls held in call_ never carry over from one test to the next.
class StubRequestsTest : public ::testing::Test {
 protected:
  // Gives the same answer to each request. The payload is optional because an answer without one
  // and an answer with an empty one mean different things to GetState. Both arguments are captured
  // by value, since the answerer runs after this function has returned.
  void AnswerAll(ChaincodeMessage::Type type,
                 std::optional<std::string> payload) {
    call_.peer->SetAnswerer([=](const ChaincodeMessage& request) {
      return AnswerTo(request, type, payload);
    });
  }

  shim_test::FakeCall call_;
};

TEST_F(StubRequestsTest, GetStateSendsKeyWithEmptyCollection) {
  AnswerAll(ChaincodeMessage::RESPONSE, "v");
  // The s suffix keeps the zero byte: the key is three bytes long. As a plain literal it would end
  // at the zero and only two bytes would be sent.
  auto value = call_.stub.GetState("k\xFF\0"s);
  ASSERT_TRUE(value.has_value()) << value.error();
  EXPECT_EQ(*value, std::optional<std::string>("v"));
  auto requests = call_.peer->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].type(), ChaincodeMessage::GET_STATE);
  EXPECT_EQ(requests[0].txid(), "0123456789abcdef");
  EXPECT_EQ(requests[0].channel_id(), "testchannel");
  protos::GetState get;
  ASSERT_TRUE(get.ParseFromString(requests[0].payload()));
  EXPECT_EQ(get.key(), "k\xFF\0"s);
  // An absent field also reads as empty, so this check cannot tell whether the collection was
  // written. The byte comparison below can: 03 is the key's length, and nothing follows those
  // three bytes.
  EXPECT_EQ(get.collection(), "");
  // Key then nothing: the collection field is left out.
  EXPECT_EQ(requests[0].payload(), "\x0A\x03k\xFF\0"s);
}

// The result has two layers: the outer one says the request succeeded, the inner one whether the
// answer carried a value. An answer without payload is therefore a success holding nothing.
TEST_F(StubRequestsTest, GetStateWithoutPayloadIsNoValue) {
  AnswerAll(ChaincodeMessage::RESPONSE, std::nullopt);
  auto value = call_.stub.GetState("k");
  ASSERT_TRUE(value.has_value());
  EXPECT_FALSE(value->has_value());
}

TEST_F(StubRequestsTest, GetStateWithEmptyPayloadIsEmptyValue) {
  AnswerAll(ChaincodeMessage::RESPONSE, "");
  auto value = call_.stub.GetState("k");
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(*value, std::optional<std::string>(""));
}

// GetState leaves the empty key to the peer, where PutState refuses it. The recorded request
// proves that it went out.
TEST_F(StubRequestsTest, GetStateEmptyKeyIsSent) {
  AnswerAll(ChaincodeMessage::RESPONSE, std::nullopt);
  ASSERT_TRUE(call_.stub.GetState("").has_value());
  EXPECT_EQ(call_.peer->Requests().size(), 1u);
}

TEST_F(StubRequestsTest, PutStateSendsKeyValueAndEmptyCollection) {
  // The answer's payload plays no part in PutState's result; success depends on the RESPONSE type.
  AnswerAll(ChaincodeMessage::RESPONSE, "ignored");
  ASSERT_TRUE(call_.stub.PutState("\0k\0"s, "{}").has_value());
  auto requests = call_.peer->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].type(), ChaincodeMessage::PUT_STATE);
  protos::PutState put;
  ASSERT_TRUE(put.ParseFromString(requests[0].payload()));
  EXPECT_EQ(put.key(), "\0k\0"s);
  EXPECT_EQ(put.value(), "{}");
  EXPECT_EQ(put.collection(), "");
}

// No answerer is set, because the key is refused before a request is made.
TEST_F(StubRequestsTest, PutStateEmptyKeySendsNothing) {
  auto put = call_.stub.PutState("", "v");
  ASSERT_FALSE(put.has_value());
  EXPECT_EQ(put.error(), "key must not be an empty string");
  EXPECT_TRUE(call_.peer->Requests().empty());
}

// The two flags are independent: put picks PutState over GetState, and fail_writes picks a failed
// send over an ERROR answer. Together they give the four cases below.
struct FailureCase {
  const char* name;
  bool put;
  bool fail_writes;
  std::string expected;
};

class StubFailureTest : public StubRequestsTest,
                        public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StubFailureTest, FailsWithText) {
  const FailureCase& c = GetParam();
  if (c.fail_writes) {
    call_.peer->FailWrites();
  } else {
    // The hex escape stops at n, which is no hex digit, so the text holds the byte FF followed by
    // "no". It must come back unchanged although it is not valid UTF-8.
    AnswerAll(ChaincodeMessage::ERROR, "peer says \xFFno");
  }
  std::string failure;
  if (c.put) {
    auto put = call_.stub.PutState("k", "v");
    ASSERT_FALSE(put.has_value());
    failure = put.error();
  } else {
    auto get = call_.stub.GetState("k");
    ASSERT_FALSE(get.has_value());
    failure = get.error();
  }
  EXPECT_EQ(failure, c.expected);
}

// For txid 0123456789abcdef a failed GET_STATE names just the first eight characters, 01234567,
// while a failed PUT_STATE names the whole txid. The case names become test names, so they may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, StubFailureTest,
    ::testing::Values(
        FailureCase{"get_error_answer", false, false, "peer says \xFFno"},
        FailureCase{"put_error_answer", true, false, "peer says \xFFno"},
        FailureCase{"get_not_sent", false, true,
                    "[01234567] error sending GET_STATE: the chaincode "
                    "stream is closed"},
        FailureCase{"put_not_sent", true, true,
                    "[0123456789abcdef] error sending PUT_STATE: the "
                    "chaincode stream is closed"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(StubRequestsTest, SecondRequestForSameChannelAndTxidIsRefused) {
  // Occupies the slot for the call's own channel and txid, so that GetState finds it taken and
  // fails before sending.
  auto waiting = call_.pending->Open("testchannel", "0123456789abcdef");
  ASSERT_TRUE(waiting.has_value());
  auto get = call_.stub.GetState("k");
  ASSERT_FALSE(get.has_value());
  // The first 8 bytes of the channel id followed by the txid.
  EXPECT_EQ(get.error(), "[testchan] channel exists");
  EXPECT_TRUE(call_.peer->Requests().empty());
}

TEST_F(StubRequestsTest, RequestAfterServingEndedFails) {
  // Serving has already ended when the request is made, and the text is the same as for a failed
  // write.
  call_.pending->EndAll();
  auto get = call_.stub.GetState("k");
  ASSERT_FALSE(get.has_value());
  EXPECT_EQ(get.error(),
            "[01234567] error sending GET_STATE: the chaincode stream is "
            "closed");
}

TEST_F(StubRequestsTest, WaitingRequestIsWokenWhenServingEnds) {
  // No answer: the request waits until serving ends.
  call_.peer->SetAnswerer([this](const ChaincodeMessage&) {
    // The answerer is handed the request, so serving ends after PutState has sent it and before an
    // answer exists.
    call_.pending->EndAll();
    return std::optional<ChaincodeMessage>();
  });
  auto put = call_.stub.PutState("k", "v");
  ASSERT_FALSE(put.has_value());
  EXPECT_EQ(put.error(),
            "[0123456789abcdef] error sending PUT_STATE: the chaincode "
            "stream is closed");
}

// No arguments and a single empty argument give the same result, an empty function name without
// parameters. Empty arguments after the first are kept in place.
TEST(FunctionAndParametersTest, SplitsFirstArgument) {
  struct Case {
    std::vector<std::string> args;
    std::string function;
    std::vector<std::string> params;
  };
  const Case cases[] = {
      {{}, "", {}},
      {{""}, "", {}},
      {{"f"}, "f", {}},
      {{"f\xFF", "a", "", "c"}, "f\xFF", {"a", "", "c"}},
  };
  for (const Case& c : cases) {
    protos::ChaincodeInput input;
    for (const auto& arg : c.args) input.add_args(arg);
    // A null pointer will do here, as splitting needs only the arguments in the call input and
    // sends nothing.
    shim::HostStub stub(shim::CallInput{"ch", "tx", input, {}}, nullptr);
    auto [function, params] = stub.GetFunctionAndParameters();
    EXPECT_EQ(function, c.function);
    EXPECT_EQ(params, c.params);
  }
}

}  // namespace
