// The peer ends the stream while transactions wait for its state answers:
// the waiting calls are abandoned, the process writes the start-failure line
// and ends with status 0, and nothing hangs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vantrel_run.h"

namespace faults {
namespace {

using emulator::MakeCall;

struct StreamEndCase {
  const char* name;
  bool fail_stream;  // false: the peer ends the stream with OK
  std::string line;
};

class StreamEndTest : public ::testing::TestWithParam<StreamEndCase> {};

TEST_P(StreamEndTest, WaitingCallsAreAbandonedAndTheProcessEnds) {
  const StreamEndCase& c = GetParam();
  VantrelRun run;
  ASSERT_TRUE(run.peer().WaitUntilReady());
  run.peer().SetRequestHook(DropAllRequests());
  // One call waits on each kind of request the contract makes first.
  const std::vector<std::vector<std::string>> calls = {
      {"addInvoiceInfo", InvoiceJson("N1")},
      {"searchTransferList", "N1"},
      {"addUseInfo", R"({"lno":"L1","chipSno":"S1"})"},
      {"addCompanyInfo", R"({"id":7})"},
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    ASSERT_TRUE(run.peer().Send(MakeCall(
        ChaincodeMessage::TRANSACTION, "wait-" + std::to_string(i), calls[i])));
  }
  ASSERT_TRUE(WaitForRequests(run.peer(), calls.size()));
  if (c.fail_stream) {
    run.peer().FailStream(14, "peer went away");
  } else {
    run.peer().EndStream();
  }
  emulator::ProcessResult result = run.Wait();
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.out, c.line);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  // No call was answered after its request was left waiting.
  for (const ChaincodeMessage& message : run.peer().Pending()) {
    EXPECT_NE(message.type(), ChaincodeMessage::COMPLETED)
        << emulator::Describe(message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StreamEndTest,
    ::testing::Values(StreamEndCase{"Eof", false, kEofLine},
                      StreamEndCase{
                          "Failure", true,
                          kLinePrefix +
                              "receive failed: rpc error: code = Unavailable "
                              "desc = peer went away"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// A call whose request is waiting when the stream ends, while another call
// is still being answered: neither keeps the process alive.
TEST(StreamEndTest, EndWhileManyCallsWaitOnTheSameStep) {
  VantrelRun run;
  ASSERT_TRUE(run.peer().WaitUntilReady());
  run.peer().SetRequestHook(DropAllRequests());
  constexpr int kCalls = 200;
  for (int i = 0; i < kCalls; ++i) {
    ASSERT_TRUE(run.peer().Send(
        MakeCall(ChaincodeMessage::TRANSACTION, "many-" + std::to_string(i),
                 {"searchTransferList", "N" + std::to_string(i)})));
  }
  ASSERT_TRUE(WaitForRequests(run.peer(), kCalls));
  run.peer().EndStream();
  emulator::ProcessResult result = run.Wait();
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.out, kEofLine);
  EXPECT_EQ(result.exit_status, 0) << result.err;
}

}  // namespace
}  // namespace faults
