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
  // Answer GET_STATE, PUT_STATE, DEL_STATE, GET_STATE_BY_RANGE,
  // QUERY_STATE_NEXT and QUERY_STATE_CLOSE from the world state on its own
  // (unless the request hook answers).
  bool serve_state = true;
  std::size_t range_batch_size = 100;
  // With TLS the server requires and verifies a client certificate.
  std::optional<TlsFiles> tls;
  int max_message_bytes = 104857600;
  // Keep every state request for Requests(); load runs turn it off.
  bool record_requests = true;
};

// What the request hook decides for one state request.
struct HookAnswer {
  std::optional<ChaincodeMessage> reply;  // sent instead of the usual answer
  bool drop = false;                      // answer nothing at all
};
// Called for every state request before it is served, on the stream's
// thread (keep it short; it may call the emulator). nullopt: serve as usual.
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

  // Sends any message on the stream (queued behind earlier sends). False
  // when no stream is open or it is ending.
  bool Send(const ChaincodeMessage& message);

  // The next message from the chaincode that was not served automatically
  // (COMPLETED, ERROR, KEEPALIVE echoes, unserved requests...). Returns
  // nullopt at once when the chaincode's side has closed and nothing is
  // left.
  std::optional<ChaincodeMessage> Receive(
      std::chrono::milliseconds wait = kDefaultWait);
  // The next such message with this txid; others stay queued.
  std::optional<ChaincodeMessage> ReceiveFor(
      const std::string& txid, std::chrono::milliseconds wait = kDefaultWait);
  // Messages received and not yet taken, without waiting or taking them.
  std::vector<ChaincodeMessage> Pending() const;

  // Sends a TRANSACTION (or INIT) with these arguments and waits for its
  // COMPLETED or ERROR answer (other messages stay queued).
  std::optional<ChaincodeMessage> Call(
      ChaincodeMessage::Type type, const std::string& txid,
      const std::vector<std::string>& args,
      const std::string& channel_id = "testchannel",
      std::chrono::milliseconds wait = kDefaultWait);
  // Sends this message and waits for the COMPLETED or ERROR carrying its
  // txid.
  std::optional<ChaincodeMessage> CallWith(
      const ChaincodeMessage& message,
      std::chrono::milliseconds wait = kDefaultWait);

  // Ends the stream from the peer's side, after the messages already sent,
  // with OK (the chaincode sees EOF) or with the given status.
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
// A RESPONSE/ERROR answer to a request: its txid and channel_id, and the
// payload when given (none when nullopt).
ChaincodeMessage MakeAnswer(const ChaincodeMessage& request,
                            ChaincodeMessage::Type type,
                            const std::optional<std::string>& payload);
// The encoded ChaincodeInput holding these arguments.
std::string EncodeInput(const std::vector<std::string>& args);
// The encoded QueryResponse batch a peer sends for a range: each entry an
// encoded queryresult.KV (namespace, key, value) and metadata holding the
// number of entries.
std::string EncodeBatch(
    const std::string& name_space,
    const std::vector<std::pair<std::string, std::string>>& entries,
    bool has_more, const std::string& id);
// The type's name ("COMPLETED"), or its number when it has none.
std::string TypeName(int type);
// One line describing the message, bytes outside printable ASCII escaped.
std::string Describe(const ChaincodeMessage& message);

// The chaincode binary run as a child process, its output captured.
struct ProcessResult {
  int exit_status = -1;  // exit code, or -1 when ended by a signal
  int signal = 0;        // the signal that ended it, if any
  std::string out;       // standard output
  std::string err;       // standard error
  bool timed_out = false;
};

// Where the child's standard output goes.
enum class StdoutMode {
  kCaptured,    // a pipe read into ProcessResult::out
  kClosed,      // file descriptor 1 not open at all
  kBrokenPipe,  // a pipe whose reading end is already closed
};

class ChaincodeProcess {
 public:
  // env holds NAME=VALUE entries; the child gets only these (and PATH, when
  // env does not name it). Standard input is /dev/null.
  ChaincodeProcess(const std::string& binary,
                   const std::vector<std::string>& args,
                   const std::vector<std::string>& env,
                   StdoutMode stdout_mode = StdoutMode::kCaptured);
  ~ChaincodeProcess();  // kills the child if it still runs
  ChaincodeProcess(const ChaincodeProcess&) = delete;
  ChaincodeProcess& operator=(const ChaincodeProcess&) = delete;
  int pid() const;  // -1 when the fork failed
  // Waits for the child to end and gathers its output; on time-out kills it
  // with SIGKILL and sets timed_out. A second Wait gives the same result.
  ProcessResult Wait(std::chrono::milliseconds wait = kDefaultWait);
  void Signal(int signal);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Path of the chaincode binary: the environment variable VANTREL_BINARY, else
// the one built beside the tests; empty when neither is known.
std::string ChaincodeBinary();

}  // namespace emulator
