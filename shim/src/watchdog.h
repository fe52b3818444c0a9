// Bounds a step that may block on the peer: unless disarmed by destruction
// within the given time, the watchdog runs its action (cancelling the call)
// once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace shim {

class Watchdog {
 public:
  Watchdog(std::chrono::milliseconds bound, std::function<void()> on_expiry);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable disarm_;
  bool disarmed_ = false;
  std::thread thread_;
};

}  // namespace shim
