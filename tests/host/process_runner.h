// Runs the chaincode binary as a peer would start it and hands back what it
// wrote and how it ended; the environment starts from a plain baseline that
// each test adds to.
#pragma once

#include <signal.h>

#include <chrono>
#include <string>
#include <vector>

#include "peer_emulator.h"

namespace host_test {

inline constexpr std::string_view kFailurePrefix =
    "Error starting vantrel chaincode: ";
// Log lines that a test can compare byte for byte.
inline constexpr std::string_view kPlainLogFormat =
    "CORE_CHAINCODE_LOGGING_FORMAT=%{level} %{message}";
inline constexpr std::string_view kQuietConnection =
    "FABRIC_LOGGING_SPEC=error";
inline constexpr std::string_view kStartUpLine =
    "INFO Chaincode (build level: ) starting up ...\n";
// Long enough for the 3-second connect deadline and a slow machine.
inline constexpr std::chrono::milliseconds kProcessWait{15000};

// The name, plain log lines and a quiet connection layer.
inline std::vector<std::string> BaseEnv() {
  return {"CORE_CHAINCODE_ID_NAME=vantrel:1.0", std::string(kPlainLogFormat),
          std::string(kQuietConnection)};
}

inline std::vector<std::string> With(std::vector<std::string> env,
                                     const std::vector<std::string>& more) {
  env.insert(env.end(), more.begin(), more.end());
  return env;
}

inline emulator::ProcessResult RunChaincode(
    const std::vector<std::string>& args, const std::vector<std::string>& env,
    std::chrono::milliseconds wait = kProcessWait) {
  // The child inherits dispositions; whoever started the tests may have
  // left interrupts ignored.
  signal(SIGINT, SIG_DFL);
  signal(SIGTERM, SIG_DFL);
  emulator::ChaincodeProcess process(emulator::ChaincodeBinary(), args, env);
  return process.Wait(wait);
}

inline std::string Usage() {
  return "Usage of " + emulator::ChaincodeBinary() +
         ":\n  -peer.address string\n    \tpeer address\n";
}

// A loopback port that nothing listens on.
int ClosedPort();

}  // namespace host_test
