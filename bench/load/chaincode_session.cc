/*
 * Runs one chaincode process against a peer of its own and reads the CPU and memory of that
 * process. Start creates the peer, lets the caller fill its state and only then launches the
 * binary with the peer's address. After registration it pauses briefly and stores the resident
 * size, the baseline for later memory growth.
 */
#include "chaincode_session.h"

#include <signal.h>

#include <chrono>
#include <thread>

namespace load {

namespace {

constexpr std::chrono::seconds kRegisterWait{10};
constexpr std::chrono::milliseconds kSettle{300};

// What a peer of the 1.4 line hands its chaincode processes.
std::vector<std::string> PeerEnvironment() {
  return {"CORE_CHAINCODE_ID_NAME=vantrel:1.0", "CORE_PEER_TLS_ENABLED=false",
          "CORE_CHAINCODE_LOGGING_LEVEL=info",
          "CORE_CHAINCODE_LOGGING_SHIM=warning"};
}

}  // namespace

std::unique_ptr<ChaincodeSession> ChaincodeSession::Start(
    const std::string& binary, const std::function<void(LoadPeer&)>& fill,
    std::size_t range_batch_size) {
  std::unique_ptr<ChaincodeSession> session(new ChaincodeSession());
  session->peer_ = std::make_unique<LoadPeer>(range_batch_size);
  if (fill) fill(*session->peer_);
  session->process_ = std::make_unique<emulator::ChaincodeProcess>(
      binary,
      std::vector<std::string>{"-peer.address=" + session->peer_->address()},
      PeerEnvironment(), emulator::StdoutMode::kCaptured);
  // Returning here destroys the half-built session, which ends the peer and waits for the process.
  if (!session->peer_->WaitUntilReady(kRegisterWait)) return nullptr;
  std::this_thread::sleep_for(kSettle);
  session->idle_rss_ = session->Sample().rss_bytes;
  return session;
}

ChaincodeSession::~ChaincodeSession() {
  // The peer goes first: the chaincode sees its stream end and exits.
  peer_.reset();
  if (process_) {
    auto ended = process_->Wait(std::chrono::seconds(3));
    (void)ended;
  }
}

ProcessSample ChaincodeSession::Sample() const {
  // A process that cannot be sampled yields a default ProcessSample instead of an error.
  return SampleProcess(process_->pid()).value_or(ProcessSample{});
}

}  // namespace load
