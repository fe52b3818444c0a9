/*
 * Passes one write path between sending threads and the writer thread. Whoever sets writing_ under
 * mutex_, in Enqueue or NextBatch, may call WriteOne without the lock until ReleasePath gives the
 * path back.
 */
#include "send_queue.h"

namespace shim {

namespace {

// The payload field keeps its presence so that an answer can tell "no
// payload" from an empty one; what goes out is plain proto3, which leaves an
// empty payload out.
void LeaveOutEmptyPayload(protos::ChaincodeMessage& message) {
  if (message.has_payload() && message.payload().empty()) {
    message.clear_payload();
  }
}

}  // namespace

// thread_ is the last member declared, so the others are ready when WriteAll starts.
SendQueue::SendQueue(std::shared_ptr<StreamWriter> writer)
    : writer_(std::move(writer)), thread_([this] { WriteAll(); }) {}

SendQueue::~SendQueue() { Shutdown(false); }

Result<void> SendQueue::Send(protos::ChaincodeMessage message) {
  Item item{std::move(message), std::promise<bool>(), {}};
  // Taken before Enqueue, which may move the item into the queue.
  std::future<bool> written = item.written->get_future();
  if (!Enqueue(item)) return Fail(std::string(kStreamClosed));
  if (!written.get()) return Fail(std::string(kStreamClosed));
  return {};
}

void SendQueue::Post(protos::ChaincodeMessage message, NotWritten not_written) {
  Item item{std::move(message), std::nullopt, std::move(not_written)};
  if (!Enqueue(item) && item.not_written) item.not_written();
}

void SendQueue::Shutdown(bool half_close) {
  // Held through the join, so a second caller waits instead of joining too. Must not run on the
  // writer thread, for instance from a not_written step, since a thread cannot join itself.
  std::lock_guard<std::mutex> once(shutdown_mutex_);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!stopping_) {
      stopping_ = true;
      half_close_ = half_close;
    }
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

bool SendQueue::Enqueue(Item& item) {
  LeaveOutEmptyPayload(item.message);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return false;
    // A free path is not enough: writing ahead of queued items would break the order.
    if (writing_ || !items_.empty()) {
      items_.push_back(std::move(item));
      const bool wake = writer_asleep_;
      // Cleared here so that later senders skip the notify for a thread already woken.
      writer_asleep_ = false;
      if (wake) wake_.notify_one();
      return true;
    }
    writing_ = true;
  }
  WriteOne(item);
  ReleasePath();
  return true;
}

void SendQueue::ReleasePath() {
  std::lock_guard<std::mutex> lock(mutex_);
  writing_ = false;
  // Messages queued meanwhile, or a shutdown, are the writer thread's.
  if ((!items_.empty() || stopping_) && writer_asleep_) {
    writer_asleep_ = false;
    wake_.notify_one();
  }
}

std::deque<SendQueue::Item> SendQueue::NextBatch() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (writing_ || (items_.empty() && !stopping_)) {
    writer_asleep_ = true;
    wake_.wait(lock);
  }
  writer_asleep_ = false;
  std::deque<Item> batch;
  batch.swap(items_);
  // An empty batch leaves the path free, so WriteAll can stop without releasing it.
  writing_ = !batch.empty();
  return batch;
}

void SendQueue::WriteOne(Item& item) {
  // One failed write makes all later ones fail without reaching the stream.
  const bool written = !broken_ && writer_->Write(item.message);
  if (!written) broken_ = true;
  if (item.written) item.written->set_value(written);
  if (!written && item.not_written) item.not_written();
}

void SendQueue::WriteAll() {
  while (true) {
    std::deque<Item> batch = NextBatch();
    if (batch.empty()) break;
    for (Item& item : batch) WriteOne(item);
    ReleasePath();
  }
  bool half_close = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    half_close = half_close_;
  }
  // Reading broken_ is sound here: the queue is stopped and empty, so no thread can take the path
  // again.
  if (half_close && !broken_) writer_->WritesDone();
}

}  // namespace shim
