// The emulated peer: a gRPC server for protos.ChaincodeSupport whose Register
// stream answers the handshake and state requests on its own and queues
// everything else for the test.
#include "peer_emulator.h"

#include <grpc/grpc.h>
#include <grpcpp/grpcpp.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "chaincode.pb.h"
#include "chaincode_shim.grpc.pb.h"
#include "state_answers.h"
#include "stream_reactor.h"

namespace emulator {

namespace {

// Runs a gRPC server with one current chaincode stream and shares what happens on it with test
// threads. Register opens a StreamReactor, whose callbacks come back through OnMessage: REGISTER
// starts the handshake, state requests go past the hook to the world state, and the rest lands in
// a queue. Public methods send on the current stream or wait for changes to the shared fields. One
// mutex guards those fields and one condition variable announces changes to them. The destructor
// must shut the server down before Impl goes away.
std::shared_ptr<grpc::ServerCredentials> Credentials(const Options& options) {
  if (!options.tls) return grpc::InsecureServerCredentials();
  grpc::SslServerCredentialsOptions ssl(
      GRPC_SSL_REQUEST_AND_REQUIRE_CLIENT_CERTIFICATE_AND_VERIFY);
  ssl.pem_root_certs = options.tls->client_ca_pem;
  ssl.pem_key_cert_pairs.push_back(
      {options.tls->server_key_pem, options.tls->server_cert_pem});
  return grpc::SslServerCredentials(ssl);
}

// The chaincode name a range entry carries: the REGISTER's name without its
// ":version".
std::string NamespaceOf(const ChaincodeMessage& registration) {
  protos::ChaincodeID id;
  // An undecodable payload gives an empty name rather than a failure.
  if (!id.ParseFromString(registration.payload())) return {};
  std::string name = id.name();
  // Without a colon, find returns npos and substr keeps the whole name; "vantrel:1.0" becomes
  // "vantrel".
  return name.substr(0, name.find(':'));
}

bool IsAnswerTo(const ChaincodeMessage& message, const std::string& txid) {
  return message.txid() == txid &&
         (message.type() == ChaincodeMessage::COMPLETED ||
          message.type() == ChaincodeMessage::ERROR);
}

// Keeps gRPC initialised for the rest of the process. Without it the last
// emulator's destruction shuts the whole library down, which waits for the
// poller's pending timers (up to ten seconds).
void KeepGrpcAlive() {
  // gRPC counts grpc_init calls and this one has no matching grpc_shutdown, so the count never
  // falls back to zero. The static makes it run once, even with several emulators.
  static const bool initialised = [] {
    grpc_init();
    return true;
  }();
  (void)initialised;
}

}  // namespace

struct PeerEmulator::Impl : public protos::ChaincodeSupport::CallbackService,
                            public StreamListener {
  explicit Impl(Options opts) : options(std::move(opts)) {}

  grpc::ServerBidiReactor<ChaincodeMessage, ChaincodeMessage>* Register(
      grpc::CallbackServerContext*) override;
  void OnMessage(StreamReactor* stream, ChaincodeMessage message) override;
  void OnReadsEnded(StreamReactor* stream) override;
  void OnStreamDone(StreamReactor* stream) override;

  void TakeRegister(StreamReactor* stream, const ChaincodeMessage& message);
  void TakeStateRequest(StreamReactor* stream, const ChaincodeMessage& message);
  void Queue(const ChaincodeMessage& message);
  // Waits for the first queued message that `match` accepts and takes it.
  template <class Match>
  std::optional<ChaincodeMessage> Take(Match match,
                                       std::chrono::milliseconds wait);
  void End(const grpc::Status& status);

  const Options options;
  // Members are destroyed in reverse order, so mu and changed would go before the server;
  // ~PeerEmulator therefore waits for the shutdown first.
  std::unique_ptr<grpc::Server> server;
  int port = 0;

  // Guards the fields below it; mutable so that const getters can lock it.
  mutable std::mutex mu;
  // Shared by waits with different conditions, hence notify_all: notify_one could wake a thread
  // whose condition is still false.
  std::condition_variable changed;
  StreamReactor* stream = nullptr;  // the open stream, if any
  // False before the first stream too, so an early Receive waits instead of returning at once.
  bool chaincode_closed = false;
  std::optional<ChaincodeMessage> registration;
  bool ready = false;
  std::string name_space;
  std::deque<ChaincodeMessage> received;
  std::vector<ChaincodeMessage> requests;
  // Held by shared_ptr so that a call in progress keeps its hook alive while SetRequestHook
  // installs another.
  std::shared_ptr<RequestHook> hook;
  WorldState state;
};

grpc::ServerBidiReactor<ChaincodeMessage, ChaincodeMessage>*
PeerEmulator::Impl::Register(grpc::CallbackServerContext*) {
  std::lock_guard lock(mu);
  // A stream whose chaincode side has ended is on its way out; a new
  // chaincode may take its place at once.
  if (stream != nullptr && !chaincode_closed) {
    return new RefusedStream(
        grpc::Status(grpc::StatusCode::RESOURCE_EXHAUSTED,
                     "a chaincode stream is already open"));
  }
  stream = new StreamReactor(this);
  // Handshake state starts afresh; queued messages, recorded requests, the hook and the world
  // state carry over.
  chaincode_closed = false;
  registration.reset();
  ready = false;
  changed.notify_all();
  return stream;
}

void PeerEmulator::Impl::OnMessage(StreamReactor* from,
                                   ChaincodeMessage message) {
  if (message.type() == ChaincodeMessage::REGISTER) {
    TakeRegister(from, message);
  } else if (IsStateRequest(message.type())) {
    TakeStateRequest(from, message);
  } else {
    Queue(message);
  }
}

void PeerEmulator::Impl::TakeRegister(StreamReactor* from,
                                      const ChaincodeMessage& message) {
  std::lock_guard lock(mu);
  // Kept even when REGISTER is also queued, so WaitForRegister works in both modes.
  registration = message;
  name_space = NamespaceOf(message);
  if (options.auto_handshake) {
    // Both writes happen under mu, which Send also takes, so no test message can slip in between
    // REGISTERED and READY.
    from->Write(MakeMessage(ChaincodeMessage::REGISTERED, "", "", ""));
    from->Write(MakeMessage(ChaincodeMessage::READY, "", "", ""));
    ready = true;
  } else {
    received.push_back(message);
  }
  changed.notify_all();
}

void PeerEmulator::Impl::TakeStateRequest(StreamReactor* from,
                                          const ChaincodeMessage& message) {
  std::shared_ptr<RequestHook> current;
  {
    // Copies the hook pointer and releases mu before the call: the hook may call emulator methods
    // that lock mu, and std::mutex is not recursive.
    std::lock_guard lock(mu);
    // Recorded before the hook decides, so dropped and replaced requests count as well.
    if (options.record_requests) requests.push_back(message);
    current = hook;
  }
  // The second test skips an empty std::function, which would throw when called.
  if (current && *current) {
    std::optional<HookAnswer> decided = (*current)(message);
    if (decided) {
      // drop wins over reply; a HookAnswer with neither also sends nothing.
      if (decided->reply && !decided->drop) from->Write(*decided->reply);
      return;
    }
  }
  // Locked again only after the hook, so a PutState made inside it shows in this answer.
  std::lock_guard lock(mu);
  std::optional<ChaincodeMessage> answer;
  if (options.serve_state) {
    answer = AnswerStateRequest(message, state, options.range_batch_size,
                                name_space);
  }
  // No answer, because serving is off or AnswerStateRequest gave none, leaves the request to the
  // test.
  if (answer) {
    from->Write(*answer);
  } else {
    received.push_back(message);
    changed.notify_all();
  }
}

void PeerEmulator::Impl::Queue(const ChaincodeMessage& message) {
  std::lock_guard lock(mu);
  received.push_back(message);
  changed.notify_all();
}

void PeerEmulator::Impl::OnReadsEnded(StreamReactor* ended) {
  std::lock_guard lock(mu);
  if (stream != ended) return;  // an earlier stream, already replaced
  // stream stays set: the peer may still send after the chaincode has half-closed, until
  // OnStreamDone clears the pointer.
  chaincode_closed = true;
  changed.notify_all();
}

void PeerEmulator::Impl::OnStreamDone(StreamReactor* done) {
  std::lock_guard lock(mu);
  // The late end of a replaced stream must not clear its successor.
  if (stream != done) return;
  stream = nullptr;
  chaincode_closed = true;
  changed.notify_all();
}

template <class Match>
std::optional<ChaincodeMessage> PeerEmulator::Impl::Take(
    Match match, std::chrono::milliseconds wait) {
  // Fixed once, so wake-ups for other messages do not extend the wait: 4 s into a 10 s wait, 6 s
  // remain.
  const Clock::time_point deadline = Clock::now() + wait;
  std::unique_lock lock(mu);
  while (true) {
    for (auto it = received.begin(); it != received.end(); ++it) {
      if (match(*it)) {
        ChaincodeMessage found = std::move(*it);
        received.erase(it);
        return found;
      }
    }
    // Checked only after the scan, so messages that arrived before the close can still be taken.
    if (chaincode_closed) return std::nullopt;
    if (changed.wait_until(lock, deadline) == std::cv_status::timeout) {
      // One last look: a message may have come with the time-out.
      for (auto it = received.begin(); it != received.end(); ++it) {
        if (match(*it)) {
          ChaincodeMessage found = std::move(*it);
          received.erase(it);
          return found;
        }
      }
      return std::nullopt;
    }
  }
}

void PeerEmulator::Impl::End(const grpc::Status& status) {
  std::lock_guard lock(mu);
  if (stream != nullptr) stream->End(status);
}

PeerEmulator::PeerEmulator(Options options)
    : impl_(std::make_unique<Impl>(std::move(options))) {
  KeepGrpcAlive();
  grpc::ServerBuilder builder;
  // Port 0 lets the system pick a free port, which gRPC writes to impl_->port when the server
  // starts.
  builder.AddListeningPort("127.0.0.1:0", Credentials(impl_->options),
                           &impl_->port);
  builder.SetMaxReceiveMessageSize(impl_->options.max_message_bytes);
  builder.SetMaxSendMessageSize(impl_->options.max_message_bytes);
  builder.RegisterService(impl_.get());
  impl_->server = builder.BuildAndStart();
}

PeerEmulator::~PeerEmulator() {
  if (!impl_->server) return;
  // Ending the stream first gives the chaincode this status. Shutdown then allows two seconds
  // before it cancels calls still open, and Wait blocks until the server has finished.
  impl_->End(grpc::Status(grpc::StatusCode::UNAVAILABLE,
                          "peer emulator shutting down"));
  impl_->server->Shutdown(std::chrono::system_clock::now() +
                          std::chrono::seconds(2));
  impl_->server->Wait();
}

std::string PeerEmulator::address() const {
  return "127.0.0.1:" + std::to_string(impl_->port);
}

std::optional<ChaincodeMessage> PeerEmulator::WaitForRegister(
    std::chrono::milliseconds wait) {
  std::unique_lock lock(impl_->mu);
  // The result needs no check: on time-out registration is still empty, and that is what is
  // returned.
  impl_->changed.wait_for(lock, wait,
                          [&] { return impl_->registration.has_value(); });
  return impl_->registration;
}

bool PeerEmulator::WaitUntilReady(std::chrono::milliseconds wait) {
  std::unique_lock lock(impl_->mu);
  // Without auto_handshake nothing sets ready, so this waits the full time and returns false.
  return impl_->changed.wait_for(lock, wait, [&] { return impl_->ready; });
}

bool PeerEmulator::Send(const ChaincodeMessage& message) {
  std::lock_guard lock(impl_->mu);
  // Holding mu keeps OnStreamDone from clearing stream between the test and the write.
  return impl_->stream != nullptr && impl_->stream->Write(message);
}

std::optional<ChaincodeMessage> PeerEmulator::Receive(
    std::chrono::milliseconds wait) {
  return impl_->Take([](const ChaincodeMessage&) { return true; }, wait);
}

std::optional<ChaincodeMessage> PeerEmulator::ReceiveFor(
    const std::string& txid, std::chrono::milliseconds wait) {
  return impl_->Take(
      [&](const ChaincodeMessage& message) { return message.txid() == txid; },
      wait);
}

std::vector<ChaincodeMessage> PeerEmulator::Pending() const {
  std::lock_guard lock(impl_->mu);
  return {impl_->received.begin(), impl_->received.end()};
}

std::optional<ChaincodeMessage> PeerEmulator::Call(
    ChaincodeMessage::Type type, const std::string& txid,
    const std::vector<std::string>& args, const std::string& channel_id,
    std::chrono::milliseconds wait) {
  return CallWith(MakeCall(type, txid, args, channel_id), wait);
}

std::optional<ChaincodeMessage> PeerEmulator::CallWith(
    const ChaincodeMessage& message, std::chrono::milliseconds wait) {
  if (!Send(message)) return std::nullopt;
  const std::string txid = message.txid();
  // Takes the first match in the queue, even one left from before the send, so each call needs its
  // own txid.
  return impl_->Take(
      [&](const ChaincodeMessage& answer) { return IsAnswerTo(answer, txid); },
      wait);
}

void PeerEmulator::EndStream() { impl_->End(grpc::Status::OK); }

void PeerEmulator::FailStream(int grpc_status_code,
                              const std::string& message) {
  impl_->End(
      grpc::Status(static_cast<grpc::StatusCode>(grpc_status_code), message));
}

bool PeerEmulator::WaitForChaincodeClose(std::chrono::milliseconds wait) {
  std::unique_lock lock(impl_->mu);
  return impl_->changed.wait_for(lock, wait,
                                 [&] { return impl_->chaincode_closed; });
}

void PeerEmulator::PutState(const std::string& key, const std::string& value) {
  std::lock_guard lock(impl_->mu);
  impl_->state.Put(key, value);
}

std::optional<std::string> PeerEmulator::GetState(
    const std::string& key) const {
  std::lock_guard lock(impl_->mu);
  return impl_->state.Get(key);
}

std::map<std::string, std::string> PeerEmulator::State() const {
  std::lock_guard lock(impl_->mu);
  return impl_->state.All();
}

std::vector<ChaincodeMessage> PeerEmulator::Requests() const {
  std::lock_guard lock(impl_->mu);
  return impl_->requests;
}

void PeerEmulator::SetRequestHook(RequestHook hook) {
  std::lock_guard lock(impl_->mu);
  impl_->hook = std::make_shared<RequestHook>(std::move(hook));
}

}  // namespace emulator
