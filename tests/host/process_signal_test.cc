// A termination or interrupt signal ends the serving process at once and
// without the start-failure line: nothing in the process catches or ignores
// them.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <sstream>

#include "process_runner.h"

namespace host_test {
namespace {

// The signal mask named by a /proc/<pid>/status line ("SigCgt:", "SigIgn:").
uint64_t SignalMask(int pid, const std::string& field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(field)) {
      return std::stoull(line.substr(field.size()), nullptr, 16);
    }
  }
  ADD_FAILURE() << "no " << field << " for " << pid;
  return 0;
}

bool InMask(uint64_t mask, int signal_number) {
  return (mask >> (signal_number - 1)) & 1u;
}

TEST(ProcessSignal, TerminationAndInterruptEndTheProcessAtOnce) {
  for (int signal_number : {SIGTERM, SIGINT}) {
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    emulator::PeerEmulator peer;
    emulator::ChaincodeProcess process(emulator::ChaincodeBinary(),
                                       {"-peer.address=" + peer.address()},
                                       BaseEnv());
    ASSERT_TRUE(peer.WaitUntilReady());
    uint64_t caught = SignalMask(process.pid(), "SigCgt:");
    uint64_t ignored = SignalMask(process.pid(), "SigIgn:");
    for (int kept : {SIGTERM, SIGINT, SIGPIPE}) {
      EXPECT_FALSE(InMask(caught, kept)) << strsignal(kept) << " is caught";
      EXPECT_FALSE(InMask(ignored, kept)) << strsignal(kept) << " is ignored";
    }
    process.Signal(signal_number);
    emulator::ProcessResult result = process.Wait(kProcessWait);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.signal, signal_number);
    EXPECT_EQ(result.out, "");
  }
}

}  // namespace
}  // namespace host_test
