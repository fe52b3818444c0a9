// A chaincode stream without gRPC for fuzzing the handler: the peer's side is
// a script of messages, state requests are answered at once by a small
// in-memory peer, and the stream ends (EOF) once the script is spent and
// every call it started has been answered.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "message_stream.h"

namespace fuzzing {

using protos::ChaincodeMessage;

// The messages the peer sends in return for one the chaincode wrote (none
// for most; the answer to a state request, or more).
using PeerAnswers =
    std::function<std::vector<ChaincodeMessage>(const ChaincodeMessage&)>;

class ScriptedStream : public shim::MessageStream {
 public:
  ScriptedStream(std::vector<ChaincodeMessage> script, PeerAnswers answers);

  bool Read(ChaincodeMessage* message) override;
  bool Write(const ChaincodeMessage& message) override;
  bool WritesDone() override;
  void Cancel() override;
  grpc::Status Finish() override;

  std::vector<ChaincodeMessage> Written() const;

 private:
  bool Ended() const;  // with mutex_ held

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<ChaincodeMessage> incoming_;
  PeerAnswers answers_;
  std::vector<ChaincodeMessage> written_;
  int open_calls_ = 0;  // INIT and TRANSACTION read and not yet answered
  bool writes_done_ = false;
  bool cancelled_ = false;
};

}  // namespace fuzzing
