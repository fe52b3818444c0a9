// One vantrel process registered with its own peer emulator, shared by the
// calls of a test suite: each call gets a txid of its own, so its state
// requests and its request hook stay apart from every other call's.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "peer_emulator.h"

namespace e2e {

using emulator::ChaincodeMessage;

class Session {
 public:
  explicit Session(emulator::Options options = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // True once the chaincode has registered and the handshake went out.
  bool ready() const { return ready_; }
  emulator::PeerEmulator& peer() { return *peer_; }

  // A txid no other call of this process has used; tag makes it readable.
  std::string NewTxid(std::string_view tag);

  // Sends a TRANSACTION with these arguments (function name first) and
  // waits for its COMPLETED or ERROR answer.
  std::optional<ChaincodeMessage> Invoke(const std::string& txid,
                                         const std::vector<std::string>& args);

  // The state requests of one call, in the order they arrived.
  std::vector<ChaincodeMessage> RequestsOf(const std::string& txid) const;

  // Routes the state requests of one call to this hook (nullopt from the
  // hook: served from the world state as usual).
  void HookCall(const std::string& txid, emulator::RequestHook hook);
  void UnhookCall(const std::string& txid);

  // Ends the stream from the peer's side and gathers how the process ended.
  emulator::ProcessResult End();

 private:
  std::optional<emulator::HookAnswer> Route(const ChaincodeMessage& request);

  std::unique_ptr<emulator::PeerEmulator> peer_;
  std::unique_ptr<emulator::ChaincodeProcess> process_;
  bool ready_ = false;
  bool ended_ = false;
  int next_txid_ = 0;
  std::mutex hooks_mutex_;
  std::map<std::string, emulator::RequestHook> hooks_;
};

// Ends a suite's session and checks that the process ended as it should
// after the peer closed the stream: exit status 0, the one start-failure
// line, and no sanitizer report.
void EndSession(std::unique_ptr<Session>& session);

}  // namespace e2e
