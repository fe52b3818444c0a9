// A lean peer for load runs: a gRPC server that takes one chaincode's
// Register stream, answers the handshake and state requests from its world
// state (the emulator's stream, answers and world state), and keeps a chosen
// number of calls in flight, timing each from send to answer.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "chaincode_shim.grpc.pb.h"
#include "stream_reactor.h"
#include "world_state.h"

namespace load {

using Clock = std::chrono::steady_clock;

struct LoadPlan {
  std::size_t in_flight = 1;
  // No new call is sent once this much time has passed...
  std::chrono::nanoseconds duration{std::chrono::seconds(2)};
  // ...or once this many have been sent (0: no limit).
  std::size_t max_calls = 0;
  // TRANSACTION messages used in turn; the peer sets each one's txid.
  std::vector<protos::ChaincodeMessage> calls;
};

struct LoadResult {
  std::size_t calls = 0;
  std::size_t failures = 0;  // ERROR, or a Response status other than 200
  std::chrono::nanoseconds elapsed{0};
  std::vector<std::int64_t> latencies_ns;  // one per call, in answer order
  std::size_t last_payload_bytes = 0;      // Response payload of the last
  bool timed_out = false;
};

class LoadPeer : public protos::ChaincodeSupport::CallbackService,
                 public emulator::StreamListener {
 public:
  explicit LoadPeer(std::size_t range_batch_size = 100);
  ~LoadPeer() override;
  LoadPeer(const LoadPeer&) = delete;
  LoadPeer& operator=(const LoadPeer&) = delete;

  std::string address() const;
  void PutState(const std::string& key, const std::string& value);
  bool WaitUntilReady(std::chrono::milliseconds wait);
  // Runs the plan to its end; one run at a time.
  LoadResult Run(const LoadPlan& plan, std::chrono::milliseconds bound);

  grpc::ServerBidiReactor<protos::ChaincodeMessage, protos::ChaincodeMessage>*
  Register(grpc::CallbackServerContext* context) override;
  void OnMessage(emulator::StreamReactor* stream,
                 protos::ChaincodeMessage message) override;
  void OnReadsEnded(emulator::StreamReactor* stream) override;
  void OnStreamDone(emulator::StreamReactor* stream) override;

 private:
  void TakeAnswer(const protos::ChaincodeMessage& answer);
  // Sends the next call of the running plan, if the plan still wants one.
  // Called with mu_ held.
  void SendNextLocked(Clock::time_point now);

  const std::size_t range_batch_size_;
  std::unique_ptr<grpc::Server> server_;
  int port_ = 0;

  std::mutex state_mu_;
  emulator::WorldState state_;
  std::string name_space_;

  std::mutex mu_;
  std::condition_variable changed_;
  emulator::StreamReactor* stream_ = nullptr;
  bool ready_ = false;
  bool closed_ = false;
  const LoadPlan* plan_ = nullptr;
  Clock::time_point started_;
  Clock::time_point stop_sending_;
  std::size_t sent_ = 0;
  std::size_t outstanding_ = 0;
  std::vector<Clock::time_point> send_times_;
  LoadResult result_;
};

}  // namespace load
