// The threads that run calls: each INIT or TRANSACTION gets a thread of its
// own for as long as it runs, but a thread whose call has ended waits a while
// for the next call instead of exiting, so a busy stream does not pay for
// creating and tearing down a thread per call.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace shim {

class CallWorkers {
 public:
  using Task = std::function<void()>;

  explicit CallWorkers(
      std::chrono::milliseconds idle_limit = std::chrono::seconds(10));
  // Idle threads exit; running calls finish on their threads.
  ~CallWorkers();
  CallWorkers(const CallWorkers&) = delete;
  CallWorkers& operator=(const CallWorkers&) = delete;

  // Starts the task on an idle thread or on a new one; never waits for a
  // running task. False when no thread could be started (the task is not
  // run).
  bool Start(Task task);

 private:
  struct Queued {
    unsigned long number;
    Task task;
  };
  struct Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Queued> tasks;
    unsigned long next_number = 0;
    std::size_t idle = 0;  // threads waiting for a task
    bool closing = false;
    std::chrono::milliseconds idle_limit;
  };
  static void Work(std::shared_ptr<Shared> shared);

  std::shared_ptr<Shared> shared_;
};

}  // namespace shim
