// A thousand transactions in flight at once, each waiting for the peer's
// answer to its write: answered out of order, every call gets the answer of
// its own request and completes under its own transaction id.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "vantrel_run.h"

namespace faults {
namespace {

using emulator::MakeAnswer;
using emulator::MakeCall;

constexpr int kInFlight = 1000;

std::string TxidOf(int i) { return "flight-" + std::to_string(i); }

// Even calls get RESPONSE, odd ones an ERROR naming their own number, so a
// mix-up between requests shows in the answers.
std::string ExpectedMessage(int i) {
  if (i % 2 == 0) return "";
  return "put invoice info err: putState invoice_info_dto_I" +
         std::to_string(i) + " data fail,err: refused " + std::to_string(i);
}

TEST(InFlightTest, ThousandWaitingCallsAreEachAnsweredUnderTheirOwnTxid) {
  VantrelRun run;
  ASSERT_TRUE(run.peer().WaitUntilReady());
  run.peer().SetRequestHook(DropAllRequests());
  for (int i = 0; i < kInFlight; ++i) {
    ASSERT_TRUE(run.peer().Send(
        MakeCall(ChaincodeMessage::TRANSACTION, TxidOf(i),
                 {"addInvoiceInfo", InvoiceJson("I" + std::to_string(i))})));
  }
  // All of them are waiting at once before any is answered.
  ASSERT_TRUE(WaitForRequests(run.peer(), kInFlight));
  std::vector<ChaincodeMessage> requests = run.peer().Requests();
  ASSERT_EQ(requests.size(), static_cast<std::size_t>(kInFlight));
  EXPECT_TRUE(run.peer().Pending().empty());

  std::map<std::string, int> number_of;
  for (int i = 0; i < kInFlight; ++i) number_of[TxidOf(i)] = i;
  std::reverse(requests.begin(), requests.end());
  for (const ChaincodeMessage& request : requests) {
    ASSERT_EQ(request.type(), ChaincodeMessage::PUT_STATE);
    ASSERT_TRUE(number_of.contains(request.txid())) << request.txid();
    const int i = number_of[request.txid()];
    ASSERT_TRUE(run.peer().Send(
        i % 2 == 0
            ? MakeAnswer(request, ChaincodeMessage::RESPONSE, std::nullopt)
            : MakeAnswer(request, ChaincodeMessage::ERROR,
                         "refused " + std::to_string(i))));
  }

  std::set<std::string> answered;
  for (int received = 0; received < kInFlight; ++received) {
    auto answer = run.peer().Receive();
    ASSERT_TRUE(answer.has_value()) << "after " << received << " answers";
    ASSERT_TRUE(number_of.contains(answer->txid())) << answer->txid();
    EXPECT_TRUE(answered.insert(answer->txid()).second)
        << "answered twice: " << answer->txid();
    const int i = number_of[answer->txid()];
    EXPECT_EQ(answer->channel_id(), "testchannel");
    protos::Response response = CompletedResponse(*answer);
    EXPECT_EQ(response.message(), ExpectedMessage(i)) << answer->txid();
    if (i % 2 == 0) {
      EXPECT_EQ(response.payload(),
                "put I" + std::to_string(i) + " invoice info successful!");
    }
  }
  EXPECT_EQ(answered.size(), static_cast<std::size_t>(kInFlight));

  run.peer().EndStream();
  emulator::ProcessResult result = run.Wait();
  EXPECT_EQ(result.out, kEofLine);
  EXPECT_EQ(result.exit_status, 0) << result.err;
}

}  // namespace
}  // namespace faults
