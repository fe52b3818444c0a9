/*
 * Runs a chaincode process against its own peer emulator and keeps concurrent calls apart by txid.
 * The constructor installs Route as the emulator's request hook and then starts the process; Route
 * passes each state request to the hook stored for its txid, if there is one. The hook map is
 * shared between callers and Route, so a mutex guards it. End closes the stream before it waits
 * for the process.
 */
#include "session.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace e2e {

namespace {

// The chaincode name, and the sanitizer settings this test process was
// given, so a sanitizer report in the child is not lost.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> env = {"CORE_CHAINCODE_ID_NAME=vantrel:1.0"};
  for (const char* name :
       {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
    // A variable that is not set is left out and not passed on as empty.
    if (const char* value = std::getenv(name)) {
      env.push_back(std::string(name) + "=" + value);
    }
  }
  return env;
}

}  // namespace

Session::Session(emulator::Options options)
    : peer_(std::make_unique<emulator::PeerEmulator>(options)) {
  // Set before the process exists, so no request can arrive unrouted.
  peer_->SetRequestHook(
      [this](const ChaincodeMessage& request) { return Route(request); });
  process_ = std::make_unique<emulator::ChaincodeProcess>(
      emulator::ChaincodeBinary(),
      std::vector<std::string>{"-peer.address=" + peer_->address()},
      ChildEnvironment());
  ready_ = peer_->WaitUntilReady();
}

Session::~Session() {
  End();
  // The hook captures this, and hooks_ is destroyed before peer_, so it must be removed first.
  peer_->SetRequestHook(nullptr);
}

emulator::ProcessResult Session::End() {
  if (!ended_) {
    ended_ = true;
    peer_->EndStream();
  }
  return process_->Wait();
}

void EndSession(std::unique_ptr<Session>& session) {
  if (!session) return;
  const emulator::ProcessResult result = session->End();
  // The result was taken out beforehand, so the session is gone even if a check below fails.
  session.reset();
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out,
            "Error starting vantrel chaincode: received EOF, ending chaincode "
            "stream: EOF");
  for (const char* report :
       {"runtime error", "AddressSanitizer", "LeakSanitizer"}) {
    EXPECT_EQ(result.err.find(report), std::string::npos) << result.err;
  }
}

std::string Session::NewTxid(std::string_view tag) {
  return std::string(tag) + "-" + std::to_string(++next_txid_);
}

std::optional<ChaincodeMessage> Session::Invoke(
    const std::string& txid, const std::vector<std::string>& args) {
  return peer_->Call(ChaincodeMessage::TRANSACTION, txid, args);
}

std::vector<ChaincodeMessage> Session::RequestsOf(
    const std::string& txid) const {
  std::vector<ChaincodeMessage> requests;
  for (ChaincodeMessage& request : peer_->Requests()) {
    if (request.txid() == txid) requests.push_back(std::move(request));
  }
  return requests;
}

void Session::HookCall(const std::string& txid, emulator::RequestHook hook) {
  std::lock_guard lock(hooks_mutex_);
  hooks_[txid] = std::move(hook);
}

void Session::UnhookCall(const std::string& txid) {
  std::lock_guard lock(hooks_mutex_);
  hooks_.erase(txid);
}

std::optional<emulator::HookAnswer> Session::Route(
    const ChaincodeMessage& request) {
  emulator::RequestHook hook;
  {
    std::lock_guard lock(hooks_mutex_);
    auto found = hooks_.find(request.txid());
    if (found == hooks_.end()) return std::nullopt;
    hook = found->second;
  }
  // Runs on a copy with the mutex released, so a hook may itself call HookCall or UnhookCall
  // without deadlock.
  return hook(request);
}

}  // namespace e2e
