// FABRIC_LOGGING_SPEC sets how much the connection layer (gRPC) logs: at
// info and below it reports its event engine on start, at error it is quiet.
#include <gtest/gtest.h>

#include "process_runner.h"

namespace host_test {
namespace {

// Starts, registers, and ends when the peer ends the stream.
std::string StandardErrorOfOneRun(const std::vector<std::string>& env) {
  emulator::PeerEmulator peer;
  signal(SIGINT, SIG_DFL);
  emulator::ChaincodeProcess process(emulator::ChaincodeBinary(),
                                     {"-peer.address=" + peer.address()}, env);
  EXPECT_TRUE(peer.WaitUntilReady());
  peer.EndStream();
  emulator::ProcessResult result = process.Wait(kProcessWait);
  EXPECT_EQ(result.exit_status, 0);
  return result.err;
}

TEST(ProcessConnectionLog, SpecSetsTheConnectionLayersVerbosity) {
  struct Case {
    const char* logging_spec;  // nullptr: unset
    bool connection_lines;
  };
  const Case cases[] = {
      {nullptr, true},
      {"info", true},
      {"DEBUG", true},
      {"error", false},
      {"warning", false},
      {"grpc=debug:error", false},
      {"chaincode=error:info", true},
  };
  for (const Case& c : cases) {
    std::vector<std::string> env = {"CORE_CHAINCODE_ID_NAME=vantrel:1.0",
                                    std::string(kPlainLogFormat)};
    if (c.logging_spec != nullptr) {
      env.push_back(std::string("FABRIC_LOGGING_SPEC=") + c.logging_spec);
    }
    std::string err = StandardErrorOfOneRun(env);
    bool has_lines = err.find("grpc epoll fd") != std::string::npos;
    EXPECT_EQ(has_lines, c.connection_lines)
        << (c.logging_spec ? c.logging_spec : "unset") << "\n"
        << err;
  }
}

}  // namespace
}  // namespace host_test
