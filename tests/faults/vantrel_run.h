// The contract binary served by its own peer emulator, for fault tests: the
// child gets the chaincode name, the peer address and the sanitizer settings
// of the test's own environment, so a sanitizer report in the child ends it
// with a status the tests see.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "peer_emulator.h"
#include "response.pb.h"

namespace faults {

using emulator::ChaincodeMessage;

inline const std::string kLinePrefix = "Error starting vantrel chaincode: ";
inline const std::string kEofLine =
    kLinePrefix + "received EOF, ending chaincode stream: EOF";

// NAME=VALUE entries for the child: the chaincode name and whichever
// sanitizer settings the test process itself was given.
inline std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env = {"CORE_CHAINCODE_ID_NAME=vantrel:1.0"};
  for (const char* name :
       {"TSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"}) {
    if (const char* value = std::getenv(name)) {
      env.push_back(std::string(name) + "=" + value);
    }
  }
  return env;
}

class VantrelRun {
 public:
  explicit VantrelRun(emulator::Options options = {},
                      std::vector<std::string> env = ChildEnvironment())
      : peer_(std::make_unique<emulator::PeerEmulator>(options)) {
    process_ = std::make_unique<emulator::ChaincodeProcess>(
        emulator::ChaincodeBinary(),
        std::vector<std::string>{"-peer.address=" + peer_->address()}, env);
  }

  emulator::PeerEmulator& peer() { return *peer_; }
  emulator::ChaincodeProcess& process() { return *process_; }
  emulator::ProcessResult Wait(
      std::chrono::milliseconds wait = emulator::kDefaultWait) {
    return process_->Wait(wait);
  }

 private:
  std::unique_ptr<emulator::PeerEmulator> peer_;
  std::unique_ptr<emulator::ChaincodeProcess> process_;
};

// The Response a COMPLETED message carries.
inline protos::Response CompletedResponse(const ChaincodeMessage& completed) {
  protos::Response response;
  EXPECT_EQ(completed.type(), ChaincodeMessage::COMPLETED)
      << emulator::Describe(completed);
  EXPECT_TRUE(response.ParseFromString(completed.payload()));
  return response;
}

// Waits until the peer has received at least count state requests.
inline bool WaitForRequests(
    emulator::PeerEmulator& peer, std::size_t count,
    std::chrono::milliseconds wait = std::chrono::milliseconds(20000)) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (peer.Requests().size() < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A request hook that leaves every state request of the given txids
// unanswered and serves the others from the world state.
inline emulator::RequestHook DropRequestsOf(std::vector<std::string> txids) {
  return [txids = std::move(txids)](const ChaincodeMessage& request)
             -> std::optional<emulator::HookAnswer> {
    for (const std::string& txid : txids) {
      if (request.txid() == txid)
        return emulator::HookAnswer{std::nullopt, true};
    }
    return std::nullopt;
  };
}

inline emulator::RequestHook DropAllRequests() {
  return [](const ChaincodeMessage&) -> std::optional<emulator::HookAnswer> {
    return emulator::HookAnswer{std::nullopt, true};
  };
}

inline std::string InvoiceJson(const std::string& invoice_no,
                               const std::string& lno = "L1") {
  return R"({"invoiceNo":")" + invoice_no + R"(","lno":")" + lno + R"("})";
}

}  // namespace faults
