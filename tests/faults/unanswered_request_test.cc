// A state request that the peer never answers blocks only its own
// transaction; a second request for the same channel and transaction is
// refused while the first waits, and the same txid on another channel is not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vantrel_run.h"

namespace faults {
namespace {

using emulator::MakeAnswer;
using emulator::MakeCall;

// The first request of the given txid, once the peer has it.
std::optional<ChaincodeMessage> RequestOf(emulator::PeerEmulator& peer,
                                          const std::string& txid) {
  for (int i = 0; i < 10000; ++i) {
    for (const ChaincodeMessage& request : peer.Requests()) {
      if (request.txid() == txid) return request;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return std::nullopt;
}

TEST(UnansweredRequestTest, OtherTransactionsAreServedMeanwhile) {
  VantrelRun run;
  ASSERT_TRUE(run.peer().WaitUntilReady());
  run.peer().SetRequestHook(DropRequestsOf({"stuck-tx"}));
  ASSERT_TRUE(
      run.peer().Send(MakeCall(ChaincodeMessage::TRANSACTION, "stuck-tx",
                               {"addInvoiceInfo", InvoiceJson("S")})));
  auto stuck = RequestOf(run.peer(), "stuck-tx");
  ASSERT_TRUE(stuck.has_value());

  // Every kind of call goes through while the stuck one waits.
  const std::vector<std::vector<std::string>> calls = {
      {"addInvoiceInfo", InvoiceJson("N1")},
      {"addBusinessInfo", R"({"lno":"L1"})"},
      {"addUseInfo", R"({"lno":"L1","chipSno":"C1"})"},
      {"addCompanyInfo", R"({"id":3,"cname":"Acme"})"},
      {"searchTransferList", "N1"},
      {"testCheck", "echo"},
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const std::string txid = "free-" + std::to_string(i);
    auto answer =
        run.peer().Call(ChaincodeMessage::TRANSACTION, txid, calls[i]);
    ASSERT_TRUE(answer.has_value()) << txid;
    EXPECT_EQ(answer->txid(), txid);
    EXPECT_EQ(CompletedResponse(*answer).status(), 200) << txid;
  }
  auto init = run.peer().Call(ChaincodeMessage::INIT, "free-init", {});
  ASSERT_TRUE(init.has_value());
  EXPECT_EQ(CompletedResponse(*init).payload(), "vantrel chain init success");

  // The stuck call is still waiting, unanswered; a late answer completes it.
  EXPECT_TRUE(run.peer().Pending().empty());
  ASSERT_TRUE(run.peer().Send(
      MakeAnswer(*stuck, ChaincodeMessage::RESPONSE, std::nullopt)));
  auto late = run.peer().ReceiveFor("stuck-tx");
  ASSERT_TRUE(late.has_value());
  EXPECT_EQ(CompletedResponse(*late).payload(),
            "put S invoice info successful!");

  run.peer().EndStream();
  emulator::ProcessResult result = run.Wait();
  EXPECT_EQ(result.out, kEofLine);
  EXPECT_EQ(result.exit_status, 0) << result.err;
}

struct DuplicateCase {
  const char* name;
  std::string channel_id;
  std::string txid;
  std::string exists_text;  // the 8 bytes of channel id and txid
};

class DuplicateTransactionTest
    : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(DuplicateTransactionTest, SecondRequestIsRefusedWhileTheFirstWaits) {
  const DuplicateCase& c = GetParam();
  VantrelRun run;
  ASSERT_TRUE(run.peer().WaitUntilReady());
  run.peer().SetRequestHook(DropRequestsOf({c.txid}));
  ASSERT_TRUE(run.peer().Send(MakeCall(ChaincodeMessage::TRANSACTION, c.txid,
                                       {"addInvoiceInfo", InvoiceJson("FIRST")},
                                       c.channel_id)));
  auto first = RequestOf(run.peer(), c.txid);
  ASSERT_TRUE(first.has_value());
  run.peer().SetRequestHook(nullptr);

  // The same pair again: its write is refused before anything is sent.
  auto second = run.peer().CallWith(
      MakeCall(ChaincodeMessage::TRANSACTION, c.txid,
               {"addInvoiceInfo", InvoiceJson("SECOND")}, c.channel_id));
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->channel_id(), c.channel_id);
  EXPECT_EQ(CompletedResponse(*second).message(),
            "put invoice info err: putState invoice_info_dto_SECOND data "
            "fail,err: [" +
                c.exists_text + "] channel exists");
  EXPECT_EQ(run.peer().Requests().size(), 1u);

  // The same txid on another channel is a transaction of its own.
  auto elsewhere = run.peer().CallWith(
      MakeCall(ChaincodeMessage::TRANSACTION, c.txid,
               {"addInvoiceInfo", InvoiceJson("OTHER")}, c.channel_id + "-2"));
  ASSERT_TRUE(elsewhere.has_value());
  EXPECT_EQ(CompletedResponse(*elsewhere).payload(),
            "put OTHER invoice info successful!");

  // The first call still gets its own answer.
  ASSERT_TRUE(run.peer().Send(
      MakeAnswer(*first, ChaincodeMessage::RESPONSE, std::nullopt)));
  auto answered = run.peer().ReceiveFor(c.txid);
  ASSERT_TRUE(answered.has_value());
  EXPECT_EQ(CompletedResponse(*answered).payload(),
            "put FIRST invoice info successful!");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DuplicateTransactionTest,
    ::testing::Values(
        DuplicateCase{"LongChannel", "mychannel", "dup-tx-1", "mychanne"},
        DuplicateCase{"ShortChannel", "ch", "tx-123456", "chtx-123"},
        DuplicateCase{"ShortPair", "c", "t1", "ct1"},
        DuplicateCase{"EmptyChannel", "", "0123456789", "01234567"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace faults
