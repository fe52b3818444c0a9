// The threads that run calls: every started call runs at once, however many
// are running and waiting, and a thread whose call ended serves the next.
#include "call_workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Released only once all calls are running at the same time: a pool that
// held any call back would never get there.
TEST(CallWorkersTest, ManyBlockedCallsAllRunAtOnce) {
  constexpr int kCalls = 64;
  shim::CallWorkers workers;
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0;
  int finished = 0;
  for (int i = 0; i < kCalls; ++i) {
    ASSERT_TRUE(workers.Start([&] {
      std::unique_lock<std::mutex> lock(mutex);
      ++running;
      changed.notify_all();
      changed.wait(lock, [&] { return running == kCalls; });
      ++finished;
      changed.notify_all();
    }));
  }
  std::unique_lock<std::mutex> lock(mutex);
  EXPECT_TRUE(changed.wait_for(lock, 10s, [&] { return finished == kCalls; }));
}

TEST(CallWorkersTest, AThreadWhoseCallEndedTakesTheNext) {
  shim::CallWorkers workers;
  std::promise<std::thread::id> first;
  ASSERT_TRUE(
      workers.Start([&] { first.set_value(std::this_thread::get_id()); }));
  const std::thread::id first_id = first.get_future().get();
  // Give the thread time to go back to waiting before the second call.
  std::this_thread::sleep_for(50ms);
  std::promise<std::thread::id> second;
  ASSERT_TRUE(
      workers.Start([&] { second.set_value(std::this_thread::get_id()); }));
  EXPECT_EQ(second.get_future().get(), first_id);
}

TEST(CallWorkersTest, ACallAfterTheIdleLimitStillRuns) {
  auto shared = std::make_shared<std::atomic<int>>(0);
  {
    shim::CallWorkers workers(20ms);
    std::promise<void> done;
    ASSERT_TRUE(workers.Start([&, shared] {
      ++*shared;
      done.set_value();
    }));
    done.get_future().get();
    std::this_thread::sleep_for(100ms);
    // A new call after the limit still runs, on a new thread.
    std::promise<void> again;
    ASSERT_TRUE(workers.Start([&, shared] {
      ++*shared;
      again.set_value();
    }));
    EXPECT_EQ(again.get_future().wait_for(10s), std::future_status::ready);
  }
  EXPECT_EQ(shared->load(), 2);
}

}  // namespace
