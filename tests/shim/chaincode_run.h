// A chaincode binary run as a child process against its own peer emulator,
// for the host library's process tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "peer_emulator.h"
#include "response.pb.h"

namespace shim_test {

using emulator::ChaincodeMessage;

inline constexpr const char* kChaincodeName = "vantrel:1.0";

class ChaincodeRun {
 public:
  ChaincodeRun(const std::string& binary, emulator::Options options = {},
               std::vector<std::string> env =
                   {std::string("CORE_CHAINCODE_ID_NAME=") + kChaincodeName})
      : peer_(std::make_unique<emulator::PeerEmulator>(options)) {
    process_ = std::make_unique<emulator::ChaincodeProcess>(
        binary, std::vector<std::string>{"-peer.address=" + peer_->address()},
        env);
  }

  emulator::PeerEmulator& peer() { return *peer_; }
  emulator::ProcessResult Wait() { return process_->Wait(); }

 private:
  std::unique_ptr<emulator::PeerEmulator> peer_;
  std::unique_ptr<emulator::ChaincodeProcess> process_;
};

// The Response a COMPLETED message carries.
inline protos::Response CompletedResponse(const ChaincodeMessage& completed) {
  protos::Response response;
  EXPECT_EQ(completed.type(), ChaincodeMessage::COMPLETED);
  EXPECT_TRUE(response.ParseFromString(completed.payload()));
  return response;
}

inline std::string ProbeBinary() { return PROBE_BINARY; }

}  // namespace shim_test
