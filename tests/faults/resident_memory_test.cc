// A hundred thousand transactions through one chaincode process: after the
// warm-up its resident memory stays flat. Measured from /proc, not timed.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "vantrel_run.h"

namespace faults {
namespace {

constexpr int kTransactions = 100000;
constexpr int kWarmUp = 20000;
constexpr int kBatch = 200;  // calls sent before their answers are taken
constexpr long kAllowedGrowthKiB = 20 * 1024;

// A sanitizer's allocator keeps freed memory and per-thread records of its
// own, so the bound holds only for a plain build (the child is built alike).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// VmRSS of the process in KiB, from /proc/<pid>/status.
std::optional<long> ResidentKiB(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  return std::nullopt;
}

// Each call takes one state round trip or none, under a txid of its own.
std::vector<std::string> ArgsOf(int i) {
  switch (i % 4) {
    case 0:
      return {"addInvoiceInfo", InvoiceJson("N" + std::to_string(i % 64))};
    case 1:
      return {"addUseInfo",
              R"({"lno":"L1","chipSno":"S)" + std::to_string(i % 8) + R"("})"};
    case 2:
      return {"searchTransferList", "missing"};
    default:
      return {"testCheck", std::string(static_cast<std::size_t>(i % 512), 'e')};
  }
}

class ResidentMemoryTest : public ::testing::Test {
 protected:
  // Sends the calls [from, to) in batches and checks every answer.
  void RunCalls(int from, int to) {
    for (int start = from; start < to; start += kBatch) {
      const int end = std::min(to, start + kBatch);
      for (int i = start; i < end; ++i) {
        ASSERT_TRUE(run_.peer().Send(
            emulator::MakeCall(ChaincodeMessage::TRANSACTION,
                               "mem-" + std::to_string(i), ArgsOf(i))));
      }
      for (int i = start; i < end; ++i) {
        auto answer = run_.peer().Receive();
        ASSERT_TRUE(answer.has_value()) << "no answer after call " << i;
        ASSERT_EQ(answer->type(), ChaincodeMessage::COMPLETED)
            << emulator::Describe(*answer);
      }
    }
  }

  VantrelRun run_;
};

TEST_F(ResidentMemoryTest, FlatAfterWarmUp) {
  ASSERT_TRUE(run_.peer().WaitUntilReady());
  const int pid = run_.process().pid();
  ASSERT_GT(pid, 0);
  run_.peer().PutState("invoice_info_dto_missing", InvoiceJson("missing"));

  RunCalls(0, kWarmUp);
  if (HasFatalFailure()) return;
  const std::optional<long> warm = ResidentKiB(pid);
  ASSERT_TRUE(warm.has_value());

  RunCalls(kWarmUp, kTransactions);
  if (HasFatalFailure()) return;
  const std::optional<long> done = ResidentKiB(pid);
  ASSERT_TRUE(done.has_value());

  RecordProperty("rss_after_warm_up_kib", std::to_string(*warm));
  RecordProperty("rss_after_all_kib", std::to_string(*done));

  run_.peer().EndStream();
  emulator::ProcessResult result = run_.Wait(std::chrono::seconds(30));
  EXPECT_EQ(result.out, kEofLine);
  EXPECT_EQ(result.exit_status, 0);

  if (kSanitized) {
    GTEST_SKIP() << "no bound under a sanitizer; VmRSS " << *warm
                 << " KiB, then " << *done << " KiB";
  }
  EXPECT_LT(*done - *warm, kAllowedGrowthKiB)
      << "VmRSS " << *warm << " KiB after " << kWarmUp << " calls, " << *done
      << " KiB after " << kTransactions;
}

}  // namespace
}  // namespace faults
