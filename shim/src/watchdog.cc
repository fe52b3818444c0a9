/*
 * Runs one thread that waits until the bound passes or the destructor sets the flag. The
 * destructor joins it, so an action already running is waited for.
 */
#include "watchdog.h"

namespace shim {

Watchdog::Watchdog(std::chrono::milliseconds bound,
                   std::function<void()> on_expiry)
    : thread_([this, bound, on_expiry = std::move(on_expiry)] {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!disarm_.wait_for(lock, bound, [this] { return disarmed_; })) {
          lock.unlock();
          on_expiry();
        }
      }) {}

Watchdog::~Watchdog() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    disarmed_ = true;
  }
  disarm_.notify_all();
  thread_.join();
}

}  // namespace shim
