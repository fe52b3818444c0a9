// A gRPC server on loopback that plays the peer for one chaincode process:
// it takes the Register stream, answers REGISTER, serves state requests from
// an in-memory world state (range answers in batches) and lets a test send
// any message and read what the chaincode sends.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chaincode_shim.pb.h"

namespace emulator {

using protos::ChaincodeMessage;
using Clock = std::chrono::steady_clock;
inline constexpr std::chrono::milliseconds kDefaultWait{10000};

struct TlsFiles {
  std::string server_cert_pem;  // PEM text, not a path
  std::string server_key_pem;
  std::string client_ca_pem;  // trust roots for client certificates
};

struct Options {
  // Answer REGISTER with REGISTERED then READY on its own.
  bool auto_handshake = true;
  // Answer GET_STATE, PUT_STATE, GET_STATE_BY_RANGE and QUERY_STATE_NEXT
  // from the world state on its own (unless the request hook answers).
  bool serve_state = true;
  std::size_t range_batch_size = 100;
  std::optional<TlsFiles> tls;
  int max_message_bytes = 104857600;
};

// What the request hook decides for one state request.
struct HookAnswer {
  std::optional<ChaincodeMessage> reply;  // sent instead of the usual answer
  bool drop = false;                      // answer nothing at all
};
using RequestHook =
    std::function<std::optional<HookAnswer>(const ChaincodeMessage& request)>;

class PeerEmulator {
 public:
  explicit PeerEmulator(Options options = {});
  ~PeerEmulator();
  PeerEmulator(const PeerEmulator&) = delete;
  PeerEmulator& operator=(const PeerEmulator&) = delete;

  // "127.0.0.1:PORT" of the listening server.
  std::string address() const;

  // The REGISTER message once the chaincode has sent it.
  std::optional<ChaincodeMessage> WaitForRegister(
      std::chrono::milliseconds wait = kDefaultWait);
  // Waits until the handshake (REGISTERED and READY) has been sent.
  bool WaitUntilReady(std::chrono::milliseconds wait = kDefaultWait);

  // Sends any message on the stream.
  bool Send(const ChaincodeMessage& message);

  // The next message from the chaincode that was not served automatically
  // (COMPLETED, ERROR, KEEPALIVE echoes, unserved requests...).
  std::optional<ChaincodeMessage> Receive(
      std::chrono::milliseconds wait = kDefaultWait);
  // The next such message with this txid; others stay queued.
  std::optional<ChaincodeMessage> ReceiveFor(
      const std::string& txid, std::chrono::milliseconds wait = kDefaultWait);

  // Sends a TRANSACTION (or INIT) with these arguments and waits for its
  // COMPLETED or ERROR answer.
  std::optional<ChaincodeMessage> Call(
      ChaincodeMessage::Type type, const std::string& txid,
      const std::vector<std::string>& args,
      const std::string& channel_id = "testchannel",
      std::chrono::milliseconds wait = kDefaultWait);

  // Ends the stream from the peer's side with OK (the chaincode sees EOF)
  // or with the given status.
  void EndStream();
  void FailStream(int grpc_status_code, const std::string& message);

  // True once the chaincode's side of the stream has closed.
  bool WaitForChaincodeClose(std::chrono::milliseconds wait = kDefaultWait);

  // World state.
  void PutState(const std::string& key, const std::string& value);
  std::optional<std::string> GetState(const std::string& key) const;
  std::map<std::string, std::string> State() const;

  // Every state request received so far, in order.
  std::vector<ChaincodeMessage> Requests() const;
  void SetRequestHook(RequestHook hook);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Builders for messages a peer sends.
ChaincodeMessage MakeCall(ChaincodeMessage::Type type, const std::string& txid,
                          const std::vector<std::string>& args,
                          const std::string& channel_id = "testchannel");
ChaincodeMessage MakeMessage(ChaincodeMessage::Type type,
                             const std::string& txid,
                             const std::string& payload = {},
                             const std::string& channel_id = "testchannel");
// The payload of a RESPONSE/ERROR answer to a request.
ChaincodeMessage MakeAnswer(const ChaincodeMessage& request,
                            ChaincodeMessage::Type type,
                            const std::optional<std::string>& payload);

// The chaincode binary run as a child process, its output captured.
struct ProcessResult {
  int exit_status = -1;  // exit code, or -1 when ended by a signal
  int signal = 0;        // the signal that ended it, if any
  std::string out;       // standard output
  std::string err;       // standard error
  bool timed_out = false;
};

class ChaincodeProcess {
 public:
  // env holds NAME=VALUE entries; the child gets only these (and PATH).
  ChaincodeProcess(const std::string& binary, const std::vector<std::string>& args,
                   const std::vector<std::string>& env);
  ~ChaincodeProcess();  // kills the child if it still runs
  int pid() const;
  // Waits for the child to end and gathers its output.
  ProcessResult Wait(std::chrono::milliseconds wait = kDefaultWait);
  void Signal(int signal);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Path of the chaincode binary built beside the tests (VANTREL_BINARY).
std::string ChaincodeBinary();

}  // namespace emulator
