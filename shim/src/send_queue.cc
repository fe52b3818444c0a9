#include "send_queue.h"

namespace shim {

SendQueue::SendQueue(std::shared_ptr<StreamWriter> writer)
    : writer_(std::move(writer)), thread_([this] { WriteAll(); }) {}

SendQueue::~SendQueue() { Shutdown(false); }

Result<void> SendQueue::Send(protos::ChaincodeMessage message) {
  Item item{std::move(message), std::promise<bool>()};
  std::future<bool> written = item.written->get_future();
  if (!Enqueue(std::move(item))) return Fail(std::string(kStreamClosed));
  if (!written.get()) return Fail(std::string(kStreamClosed));
  return {};
}

void SendQueue::Post(protos::ChaincodeMessage message) {
  Enqueue(Item{std::move(message), std::nullopt});
}

void SendQueue::Shutdown(bool half_close) {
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

bool SendQueue::Enqueue(Item item) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return false;
    items_.push_back(std::move(item));
  }
  wake_.notify_all();
  return true;
}

std::optional<SendQueue::Item> SendQueue::NextItem() {
  std::unique_lock<std::mutex> lock(mutex_);
  wake_.wait(lock, [this] { return stopping_ || !items_.empty(); });
  if (items_.empty()) return std::nullopt;
  Item item = std::move(items_.front());
  items_.pop_front();
  return item;
}

void SendQueue::WriteAll() {
  while (auto item = NextItem()) {
    const bool written = !broken_ && writer_->Write(item->message);
    if (!written) broken_ = true;
    if (item->written) item->written->set_value(written);
  }
  bool half_close = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    half_close = half_close_;
  }
  if (half_close && !broken_) writer_->WritesDone();
}

}  // namespace shim
