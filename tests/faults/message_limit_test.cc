// Messages at the 104857600-byte limit of the chaincode's connection and one
// byte past it: the first is served and answered, the second ends the stream
// with the receive failure, and the process still ends with status 0.
#include <gtest/gtest.h>

#include <string>

#include "chaincode.pb.h"
#include "vantrel_run.h"

namespace faults {
namespace {

constexpr std::size_t kLimit = 104857600;

// A "testCheck" TRANSACTION whose encoded size is exactly `size` bytes.
ChaincodeMessage EchoOfSize(std::size_t size, const std::string& txid) {
  std::string parameter(size - 64, 'p');
  ChaincodeMessage message = emulator::MakeCall(ChaincodeMessage::TRANSACTION,
                                                txid, {"testCheck", parameter});
  // The length prefixes may change width as the parameter shrinks; a few
  // rounds settle the size.
  for (int round = 0; round < 8 && message.ByteSizeLong() != size; ++round) {
    const std::size_t now = message.ByteSizeLong();
    parameter.resize(parameter.size() + size - now);
    message = emulator::MakeCall(ChaincodeMessage::TRANSACTION, txid,
                                 {"testCheck", parameter});
  }
  return message;
}

emulator::Options RoomyPeer() {
  emulator::Options options;
  // The emulator itself must be able to send past the chaincode's limit.
  options.max_message_bytes = static_cast<int>(kLimit) + 4096;
  return options;
}

TEST(MessageLimitTest, MessageAtTheLimitIsAnswered) {
  VantrelRun run(RoomyPeer());
  ASSERT_TRUE(run.peer().WaitUntilReady());
  ChaincodeMessage call = EchoOfSize(kLimit, "limit-tx");
  ASSERT_EQ(call.ByteSizeLong(), kLimit);
  auto answer = run.peer().CallWith(call, std::chrono::seconds(60));
  ASSERT_TRUE(answer.has_value());
  protos::Response response = CompletedResponse(*answer);
  EXPECT_EQ(response.status(), 200);
  protos::ChaincodeInput input;
  ASSERT_TRUE(input.ParseFromString(call.payload()));
  EXPECT_TRUE(response.payload() == input.args(1)) << "echo differs";
  // Serving goes on after it.
  auto next = run.peer().Call(ChaincodeMessage::TRANSACTION, "after-tx",
                              {"testCheck", "small"});
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(CompletedResponse(*next).payload(), "small");
  run.peer().EndStream();
  emulator::ProcessResult result = run.Wait(std::chrono::seconds(60));
  EXPECT_EQ(result.out, kEofLine);
  EXPECT_EQ(result.exit_status, 0) << result.err;
}

TEST(MessageLimitTest, MessagePastTheLimitEndsTheStream) {
  VantrelRun run(RoomyPeer());
  ASSERT_TRUE(run.peer().WaitUntilReady());
  ChaincodeMessage call = EchoOfSize(kLimit + 1, "past-limit-tx");
  ASSERT_EQ(call.ByteSizeLong(), kLimit + 1);
  ASSERT_TRUE(run.peer().Send(call));
  emulator::ProcessResult result = run.Wait(std::chrono::seconds(60));
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with(
      kLinePrefix +
      "receive failed: rpc error: code = ResourceExhausted desc = "))
      << result.out;
  EXPECT_EQ(result.out.find('\n'), std::string::npos);
  // The call was never run.
  for (const ChaincodeMessage& message : run.peer().Pending()) {
    EXPECT_NE(message.type(), ChaincodeMessage::COMPLETED);
  }
}

// A state write past the limit: a record whose text escapes grow it (each
// '<' is written as \u003c) fits in the TRANSACTION but its PUT_STATE does
// not. The connection refuses to send it; the process still ends cleanly.
TEST(MessageLimitTest, WritePastTheLimitEndsServing) {
  VantrelRun run(RoomyPeer());
  ASSERT_TRUE(run.peer().WaitUntilReady());
  const std::string remark(kLimit / 5, '<');
  auto answer = run.peer().Call(
      ChaincodeMessage::TRANSACTION, "big-write-tx",
      {"addInvoiceInfo", R"({"invoiceNo":"BIG","remark":")" + remark + R"("})"},
      "testchannel", std::chrono::seconds(60));
  EXPECT_FALSE(answer.has_value()) << emulator::Describe(*answer);
  emulator::ProcessResult result = run.Wait(std::chrono::seconds(60));
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with(kLinePrefix)) << result.out;
  EXPECT_FALSE(run.peer().GetState("invoice_info_dto_BIG").has_value());
}

}  // namespace
}  // namespace faults
