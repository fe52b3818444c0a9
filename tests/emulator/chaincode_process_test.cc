// The child-process runner: exit status, captured output, environment,
// time-out and signals.
#include <gtest/gtest.h>
#include <signal.h>

#include "peer_emulator.h"

namespace emulator {
namespace {

// With the default empty env the shell still gets the caller's PATH, which the scripts need to
// find head, sort and sleep.
ProcessResult RunShell(const std::string& script,
                       const std::vector<std::string>& env = {},
                       StdoutMode mode = StdoutMode::kCaptured,
                       std::chrono::milliseconds wait = kDefaultWait) {
  ChaincodeProcess process("/bin/sh", {"-c", script}, env, mode);
  return process.Wait(wait);
}

TEST(ChaincodeProcess, CapturesOutputAndExitStatus) {
  ProcessResult result = RunShell("printf 'out'; printf 'err' >&2; exit 3");
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.out, "out");
  EXPECT_EQ(result.err, "err");
  EXPECT_FALSE(result.timed_out);
}

TEST(ChaincodeProcess, LargeOutputOnBothStreams) {
  // Far more than a pipe holds, alternating between the streams: reading one to its end before the
  // other would block both sides. Stdout gets two of the three blocks, hence 6000000 bytes.
  ProcessResult result = RunShell(
      "head -c 3000000 /dev/zero; head -c 3000000 /dev/zero >&2; "
      "head -c 3000000 /dev/zero");
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out.size(), 6000000u);
  EXPECT_EQ(result.err.size(), 3000000u);
}

TEST(ChaincodeProcess, GetsOnlyTheGivenEnvironmentAndPath) {
  ProcessResult result = RunShell("env | sort", {"A=1", "B=two words"});
  EXPECT_EQ(result.exit_status, 0);
  // Sorting places the two variables next to each other, so one search covers both.
  EXPECT_NE(result.out.find("A=1\nB=two words\n"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("PATH="), std::string::npos);
  EXPECT_EQ(result.out.find("HOME="), std::string::npos);
}

TEST(ChaincodeProcess, TimeOutKills) {
  // exec replaces the shell with sleep, so SIGKILL hits the process that holds the pipes. A
  // surviving sleep would keep them open and delay the join.
  ProcessResult result = RunShell("exec sleep 30", {}, StdoutMode::kCaptured,
                                  std::chrono::milliseconds(100));
  EXPECT_TRUE(result.timed_out);
  EXPECT_EQ(result.signal, SIGKILL);
  // No exit status exists after a death by signal, so the field keeps its default.
  EXPECT_EQ(result.exit_status, -1);
}

TEST(ChaincodeProcess, SignalEndsTheChild) {
  ChaincodeProcess process("/bin/sh", {"-c", "exec sleep 30"}, {});
  process.Signal(SIGTERM);
  ProcessResult result = process.Wait();
  EXPECT_EQ(result.signal, SIGTERM);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(process.Wait().signal, SIGTERM);  // same result again
}

TEST(ChaincodeProcess, StdoutClosedOrBroken) {
  // Writing to a closed descriptor makes printf fail without a signal, so the shell goes on to
  // exit 7.
  ProcessResult closed =
      RunShell("printf x || exit 7", {}, StdoutMode::kClosed);
  EXPECT_EQ(closed.exit_status, 7);
  // exec makes printf the waited-for process itself, so its death is reported as SIGPIPE.
  ProcessResult broken = RunShell("exec printf x", {}, StdoutMode::kBrokenPipe);
  EXPECT_EQ(broken.signal, SIGPIPE);
}

TEST(ChaincodeProcess, MissingBinaryExits127) {
  // fork succeeds here and only execve fails, so the failure arrives as an ordinary exit status.
  ProcessResult result = ChaincodeProcess("/nonexistent/binary", {}, {}).Wait();
  EXPECT_EQ(result.exit_status, 127);
}

}  // namespace
}  // namespace emulator
