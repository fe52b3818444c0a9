// The load peer. Every answer of the chaincode is taken on gRPC's reading
// thread, which also sends the call that replaces it, so the number of calls
// in flight stays fixed without a thread of the driver's own in the loop.
#include "load_peer.h"

#include <charconv>

#include "chaincode.pb.h"
#include "peer_emulator.h"
#include "response.pb.h"
#include "state_answers.h"

namespace load {

namespace {

using protos::ChaincodeMessage;

constexpr int kMaxMessageBytes = 104857600;
constexpr int32_t kStatusOk = 200;

// Keeps the part of the name before the version: vantrel:1.0 gives vantrel. A name without a colon
// is kept whole, and a payload that does not parse gives an empty name.
std::string NamespaceOf(const ChaincodeMessage& registration) {
  protos::ChaincodeID id;
  if (!id.ParseFromString(registration.payload())) return {};
  std::string name = id.name();
  return name.substr(0, name.find(':'));
}

// Accepts a transaction id only when all of it is a number: 12 gives 12, while 12a, an empty id or
// a value too large gives nullopt.
std::optional<std::size_t> CallIndex(const std::string& txid) {
  std::size_t index = 0;
  auto [end, error] =
      std::from_chars(txid.data(), txid.data() + txid.size(), index);
  if (error != std::errc() || end != txid.data() + txid.size()) {
    return std::nullopt;
  }
  return index;
}

// Payload size of a successful answer; nullopt for a failed one.
std::optional<std::size_t> SuccessPayload(const ChaincodeMessage& answer) {
  if (answer.type() != ChaincodeMessage::COMPLETED) return std::nullopt;
  protos::Response response;
  if (!response.ParseFromString(answer.payload())) return std::nullopt;
  if (response.status() != kStatusOk) return std::nullopt;
  return response.payload().size();
}

}  // namespace

// Port 0 lets the system choose a free port, which is stored in port_, so peers do not compete for
// a fixed one.
LoadPeer::LoadPeer(std::size_t range_batch_size)
    : range_batch_size_(range_batch_size) {
  grpc::ServerBuilder builder;
  builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(),
                           &port_);
  builder.SetMaxReceiveMessageSize(kMaxMessageBytes);
  builder.SetMaxSendMessageSize(kMaxMessageBytes);
  builder.RegisterService(this);
  server_ = builder.BuildAndStart();
}

// The lock is released before the shutdown, because OnStreamDone needs mu_ while the stream is
// being ended. The server is then given two seconds before remaining calls are cancelled.
LoadPeer::~LoadPeer() {
  {
    std::lock_guard lock(mu_);
    if (stream_ != nullptr) {
      stream_->End(grpc::Status(grpc::StatusCode::UNAVAILABLE, "load over"));
    }
  }
  if (server_) {
    server_->Shutdown(std::chrono::system_clock::now() +
                      std::chrono::seconds(2));
    server_->Wait();
  }
}

std::string LoadPeer::address() const {
  return "127.0.0.1:" + std::to_string(port_);
}

void LoadPeer::PutState(const std::string& key, const std::string& value) {
  std::lock_guard lock(state_mu_);
  state_.Put(key, value);
}

// A stream that closes before it is ready ends the wait early with false.
bool LoadPeer::WaitUntilReady(std::chrono::milliseconds wait) {
  std::unique_lock lock(mu_);
  return changed_.wait_for(lock, wait, [&] { return ready_ || closed_; }) &&
         ready_;
}

grpc::ServerBidiReactor<ChaincodeMessage, ChaincodeMessage>* LoadPeer::Register(
    grpc::CallbackServerContext*) {
  // Accepts one stream at a time; a second one is refused until OnStreamDone clears the pointer.
  std::lock_guard lock(mu_);
  if (stream_ != nullptr) {
    return new emulator::RefusedStream(grpc::Status(
        grpc::StatusCode::RESOURCE_EXHAUSTED, "a stream is already open"));
  }
  stream_ = new emulator::StreamReactor(this);
  return stream_;
}

void LoadPeer::OnMessage(emulator::StreamReactor* stream,
                         ChaincodeMessage message) {
  if (message.type() == ChaincodeMessage::REGISTER) {
    {
      // The namespace is stored before READY goes out, so the state requests that follow already
      // find it.
      std::lock_guard lock(state_mu_);
      name_space_ = NamespaceOf(message);
    }
    stream->Write(
        emulator::MakeMessage(ChaincodeMessage::REGISTERED, "", "", ""));
    stream->Write(emulator::MakeMessage(ChaincodeMessage::READY, "", "", ""));
    std::lock_guard lock(mu_);
    ready_ = true;
    changed_.notify_all();
    return;
  }
  if (emulator::IsStateRequest(message.type())) {
    // State requests are answered at once from the peer's own state. That state has its own mutex,
    // so lookups do not hold up the call counters under mu_.
    std::optional<ChaincodeMessage> answer;
    {
      std::lock_guard lock(state_mu_);
      answer = emulator::AnswerStateRequest(message, state_, range_batch_size_,
                                            name_space_);
    }
    // An unsupported request still gets an error answer, so the chaincode is not left waiting for
    // one.
    if (!answer) {
      answer = emulator::MakeAnswer(message, ChaincodeMessage::ERROR,
                                    std::string("load peer: not served"));
    }
    stream->Write(*answer);
    return;
  }
  if (message.type() == ChaincodeMessage::KEEPALIVE) return;
  TakeAnswer(message);
}

void LoadPeer::TakeAnswer(const ChaincodeMessage& answer) {
  // The time is taken before parsing and before waiting for the lock, so neither adds to the
  // latency.
  const Clock::time_point now = Clock::now();
  const auto index = CallIndex(answer.txid());
  const auto payload = SuccessPayload(answer);
  std::lock_guard lock(mu_);
  // Drops answers that arrive when no run is active or whose id matches no call sent in this run.
  if (plan_ == nullptr || !index || *index >= send_times_.size()) return;
  result_.latencies_ns.push_back(
      std::chrono::duration_cast<std::chrono::nanoseconds>(now -
                                                           send_times_[*index])
          .count());
  ++result_.calls;
  if (!payload) ++result_.failures;
  result_.last_payload_bytes = payload.value_or(0);
  // The finished call is taken off before its replacement is added, so with 8 in flight the count
  // goes to 7 and back to 8. It reaches 0 only when nothing more is being sent and the last answer
  // is in.
  --outstanding_;
  SendNextLocked(now);
  if (outstanding_ == 0) {
    result_.elapsed = now - started_;
    changed_.notify_all();
  }
}

// The caller must hold mu_. The index serves as transaction id and as position in send_times_, so
// each number taken from sent_ must add exactly one send time.
void LoadPeer::SendNextLocked(Clock::time_point now) {
  if (now >= stop_sending_) return;
  if (plan_->max_calls != 0 && sent_ >= plan_->max_calls) return;
  if (stream_ == nullptr) return;
  const std::size_t index = sent_++;
  // Goes through the calls in turn: with 3 of them, index 7 sends number 1. The plan must hold at
  // least one call.
  ChaincodeMessage call = plan_->calls[index % plan_->calls.size()];
  call.set_txid(std::to_string(index));
  // Stored before the write, so the answer always finds its send time; the clock is read again to
  // leave out the time spent preparing the message.
  send_times_.push_back(Clock::now());
  ++outstanding_;
  // No answer will come for a failed write; if it stayed counted, the run would wait for it until
  // the bound.
  if (!stream_->Write(call)) --outstanding_;
}

// Keeps only a pointer to the plan, which must outlive the call. Waiting releases mu_, so the
// reading thread can take answers and send the next calls.
LoadResult LoadPeer::Run(const LoadPlan& plan,
                         std::chrono::milliseconds bound) {
  std::unique_lock lock(mu_);
  plan_ = &plan;
  result_ = LoadResult{};
  sent_ = 0;
  outstanding_ = 0;
  send_times_.clear();
  started_ = Clock::now();
  stop_sending_ = started_ + plan.duration;
  // The lock is held throughout, so no answer is counted before the whole first batch is out.
  for (std::size_t i = 0; i < plan.in_flight; ++i) SendNextLocked(started_);
  const bool finished = changed_.wait_for(
      lock, bound, [&] { return outstanding_ == 0 || closed_; });
  // A stream that closes with calls outstanding also counts as timed out, even if the bound was
  // not reached.
  result_.timed_out = !finished || outstanding_ != 0;
  if (result_.timed_out) result_.elapsed = Clock::now() - started_;
  plan_ = nullptr;
  return std::move(result_);
}

// Wakes both waits, in WaitUntilReady and Run, as no further answer can arrive.
void LoadPeer::OnReadsEnded(emulator::StreamReactor*) {
  std::lock_guard lock(mu_);
  closed_ = true;
  changed_.notify_all();
}

void LoadPeer::OnStreamDone(emulator::StreamReactor* done) {
  std::lock_guard lock(mu_);
  if (stream_ == done) stream_ = nullptr;
  closed_ = true;
  changed_.notify_all();
}

}  // namespace load
