// The one path by which messages reach the stream, one write at a time and
// in order. A sender that finds the path free writes its message itself;
// otherwise the message is queued and a writer thread takes the queue a
// whole batch at a time (woken only when it sleeps). A sender either waits
// for the outcome or leaves a step to run should its message not be written.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>

#include "chaincode_shim.pb.h"
#include "shim/result.h"

namespace shim {

// The transport's text for a message that could not be written.
inline constexpr std::string_view kStreamClosed =
    "the chaincode stream is closed";

// The writing side of the stream.
class StreamWriter {
 public:
  virtual ~StreamWriter() = default;
  virtual bool Write(const protos::ChaincodeMessage& message) = 0;
  virtual bool WritesDone() = 0;
};

// Runs when a posted message is refused or its write fails.
using NotWritten = std::function<void()>;

class SendQueue {
 public:
  explicit SendQueue(std::shared_ptr<StreamWriter> writer);
  ~SendQueue();
  SendQueue(const SendQueue&) = delete;
  SendQueue& operator=(const SendQueue&) = delete;

  // Queues the message and waits until it is written or cannot be.
  Result<void> Send(protos::ChaincodeMessage message);
  // Queues the message without waiting for the outcome. not_written runs
  // (on the writer thread, or here when the queue refuses the message) if
  // the message is not written.
  void Post(protos::ChaincodeMessage message, NotWritten not_written = {});
  // Refuses further messages, writes those already queued (after a failed
  // write they all fail), half-closes the stream when asked to and stops
  // the writer thread. Later calls do nothing.
  void Shutdown(bool half_close);

 private:
  struct Item {
    protos::ChaincodeMessage message;
    std::optional<std::promise<bool>> written;
    NotWritten not_written;
  };

  // Writes the item at once when the path is free, else queues it. False
  // when refused (the item stays with the caller).
  bool Enqueue(Item& item);
  // The next batch, with the path taken; empty once stopping and nothing
  // is left.
  std::deque<Item> NextBatch();
  void WriteAll();
  void WriteOne(Item& item);  // with the path taken
  void ReleasePath();

  std::shared_ptr<StreamWriter> writer_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Item> items_;
  bool stopping_ = false;
  bool half_close_ = false;
  bool writer_asleep_ = false;
  bool writing_ = false;  // the path is taken
  bool broken_ = false;   // touched only with the path taken
  std::mutex shutdown_mutex_;
  std::thread thread_;
};

}  // namespace shim
