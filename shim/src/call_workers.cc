#include "call_workers.h"

#include <system_error>
#include <thread>

namespace shim {

CallWorkers::CallWorkers(std::chrono::milliseconds idle_limit)
    : shared_(std::make_shared<Shared>()) {
  shared_->idle_limit = idle_limit;
}

CallWorkers::~CallWorkers() {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->closing = true;
  }
  shared_->wake.notify_all();
}

bool CallWorkers::Start(Task task) {
  unsigned long number = 0;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    number = shared_->next_number++;
    shared_->tasks.push_back(Queued{number, std::move(task)});
    // Every queued task has a waiting thread of its own: wake one.
    if (shared_->idle >= shared_->tasks.size()) {
      shared_->wake.notify_one();
      return true;
    }
  }
  try {
    std::thread(Work, shared_).detach();
    return true;
  } catch (const std::system_error&) {
    // Unless a thread that has come free has taken it, the task is not run.
    std::lock_guard<std::mutex> lock(shared_->mutex);
    auto& tasks = shared_->tasks;
    for (auto it = tasks.begin(); it != tasks.end(); ++it) {
      if (it->number == number) {
        tasks.erase(it);
        return false;
      }
    }
    return true;
  }
}

void CallWorkers::Work(std::shared_ptr<Shared> shared) {
  std::unique_lock<std::mutex> lock(shared->mutex);
  while (true) {
    if (!shared->tasks.empty()) {
      Task task = std::move(shared->tasks.front().task);
      shared->tasks.pop_front();
      lock.unlock();
      task();
      task = nullptr;  // what the task holds goes before the next wait
      lock.lock();
      continue;
    }
    if (shared->closing) return;
    ++shared->idle;
    const bool woken = shared->wake.wait_for(lock, shared->idle_limit, [&] {
      return !shared->tasks.empty() || shared->closing;
    });
    --shared->idle;
    if (!woken) return;
  }
}

}  // namespace shim
