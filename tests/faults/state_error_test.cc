// The peer answers ERROR to every state request of one transaction: the
// contract answers with its failure texts carrying the peer's text unchanged,
// and calls of other transactions are served as usual.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vantrel_run.h"

namespace faults {
namespace {

using namespace std::string_literals;
using emulator::MakeAnswer;

const std::string kRefused = "refused by peer \x00 end"s;

struct StateErrorCase {
  const char* name;
  std::vector<std::string> args;
  std::string message;
};

class StateErrorTest : public ::testing::TestWithParam<StateErrorCase> {};

TEST_P(StateErrorTest, EveryRequestAnsweredWithError) {
  const StateErrorCase& c = GetParam();
  VantrelRun run;
  ASSERT_TRUE(run.peer().WaitUntilReady());
  // The records the query would find, so that only the ERROR answers fail it.
  run.peer().PutState("invoice_info_dto_N1", InvoiceJson("N1"));
  run.peer().PutState("biz_info_dto_key_L1", R"({"lno":"L1"})");
  run.peer().SetRequestHook([](const ChaincodeMessage& request)
                                -> std::optional<emulator::HookAnswer> {
    if (request.txid() != "refused-tx") return std::nullopt;
    return emulator::HookAnswer{
        MakeAnswer(request, ChaincodeMessage::ERROR, kRefused), false};
  });
  auto answer =
      run.peer().Call(ChaincodeMessage::TRANSACTION, "refused-tx", c.args);
  ASSERT_TRUE(answer.has_value());
  protos::Response response = CompletedResponse(*answer);
  EXPECT_EQ(response.status(), 500);
  EXPECT_EQ(response.message(), c.message);
  EXPECT_EQ(response.payload(), "");
  // Exactly one request was made and refused; nothing was retried.
  std::size_t requests = 0;
  for (const ChaincodeMessage& request : run.peer().Requests()) {
    if (request.txid() == "refused-tx") ++requests;
  }
  EXPECT_EQ(requests, 1u);

  // Another transaction on the same stream is served from the world state.
  auto other = run.peer().Call(ChaincodeMessage::TRANSACTION, "served-tx",
                               {"searchTransferList", "N1"});
  ASSERT_TRUE(other.has_value());
  EXPECT_EQ(CompletedResponse(*other).status(), 200);
  run.peer().EndStream();
  emulator::ProcessResult result = run.Wait();
  EXPECT_EQ(result.out, kEofLine);
  EXPECT_EQ(result.exit_status, 0) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, StateErrorTest,
    ::testing::Values(
        StateErrorCase{"Company",
                       {"addCompanyInfo", R"({"id":7})"},
                       "put company info err: putState company_key_7 data "
                       "fail,err: " +
                           kRefused},
        StateErrorCase{"Invoice",
                       {"updateInvoiceInfo", InvoiceJson("N2")},
                       "put invoice info err: putState invoice_info_dto_N2 "
                       "data fail,err: " +
                           kRefused},
        StateErrorCase{"Business",
                       {"addBusinessInfo", R"({"lno":"L2"})"},
                       "put business info err: putState biz_info_dto_key_L2 "
                       "data fail,err: " +
                           kRefused},
        StateErrorCase{"ChipUse",
                       {"addUseInfo", R"({"lno":"L2","chipSno":"S"})"},
                       "put used info err: putState \0used_key\0L2\0S\0 data "
                       "fail,err: "s +
                           kRefused},
        StateErrorCase{"TransferList", {"searchTransferList", "N1"}, kRefused}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// ERROR answers to the later steps of the query: each step's refusal ends
// the call with the peer's text (the range start unchanged, a failed batch
// fetch behind the listing's prefix).
struct QueryStepCase {
  const char* name;
  ChaincodeMessage::Type refused;
  std::string message;
};

class QueryStepErrorTest : public ::testing::TestWithParam<QueryStepCase> {};

TEST_P(QueryStepErrorTest, RefusedStepEndsTheQuery) {
  const QueryStepCase& c = GetParam();
  emulator::Options options;
  options.range_batch_size = 1;
  VantrelRun run(options);
  ASSERT_TRUE(run.peer().WaitUntilReady());
  run.peer().PutState("invoice_info_dto_N1", InvoiceJson("N1"));
  run.peer().PutState("biz_info_dto_key_L1", R"({"lno":"L1"})");
  run.peer().PutState("\0used_key\0L1\0S1\0"s,
                      R"({"lno":"L1","chipSno":"S1"})");
  run.peer().PutState("\0used_key\0L1\0S2\0"s,
                      R"({"lno":"L1","chipSno":"S2"})");
  const ChaincodeMessage::Type refused = c.refused;
  run.peer().SetRequestHook([refused](const ChaincodeMessage& request)
                                -> std::optional<emulator::HookAnswer> {
    if (request.type() != refused) return std::nullopt;
    return emulator::HookAnswer{
        MakeAnswer(request, ChaincodeMessage::ERROR, kRefused), false};
  });
  auto answer = run.peer().Call(ChaincodeMessage::TRANSACTION, "query-tx",
                                {"searchTransferList", "N1"});
  ASSERT_TRUE(answer.has_value());
  protos::Response response = CompletedResponse(*answer);
  EXPECT_EQ(response.status(), 500);
  EXPECT_EQ(response.message(), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, QueryStepErrorTest,
    ::testing::Values(
        QueryStepCase{"RangeStart", ChaincodeMessage::GET_STATE_BY_RANGE,
                      kRefused},
        QueryStepCase{"NextBatch", ChaincodeMessage::QUERY_STATE_NEXT,
                      "iterator query next used info err: " + kRefused}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace faults
