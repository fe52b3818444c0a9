// The send path: messages written one at a time in order, each sender told
// the outcome, and the stream half-closed only when asked.
#include "send_queue.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using protos::ChaincodeMessage;

// Runs shim::SendQueue against writers that record what reaches the stream. Send returns the
// outcome of its write, while Post returns nothing and may take a step to run if its message is
// not written. Shutdown ends the queue after what was accepted has been handled, and its argument
// says whether to half-close the stream. Most tests therefore shut the queue down before they read
// the writer's record.
class RecordingWriter : public shim::StreamWriter {
 public:
  // fail_from is the number of writes that succeed first: 1 accepts one message and refuses the
  // second, and the default never refuses in practice.
  explicit RecordingWriter(std::size_t fail_from = SIZE_MAX)
      : fail_from_(fail_from) {}
  bool Write(const ChaincodeMessage& message) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // A refused message is not recorded, so the size stays at the limit and later writes are
    // refused as well.
    if (written_.size() >= fail_from_) return false;
    written_.push_back(message.txid());
    return true;
  }
  bool WritesDone() override {
    std::lock_guard<std::mutex> lock(mutex_);
    writes_done_ = true;
    return true;
  }
  std::vector<std::string> written() {
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
  }
  bool writes_done() {
    std::lock_guard<std::mutex> lock(mutex_);
    return writes_done_;
  }

 private:
  // Guards the record, so a test can read it whichever thread the queue writes from.
  std::mutex mutex_;
  std::size_t fail_from_;
  std::vector<std::string> written_;
  bool writes_done_ = false;
};

ChaincodeMessage Message(const std::string& txid) {
  ChaincodeMessage message;
  message.set_txid(txid);
  return message;
}

// Keeps the encoded bytes of every message written.
class BytesWriter : public shim::StreamWriter {
 public:
  bool Write(const ChaincodeMessage& message) override {
    std::lock_guard<std::mutex> lock(mutex_);
    // The encoded form is kept because the test is about which fields appear on the wire, which a
    // recorded txid would not show.
    written_.push_back(message.SerializeAsString());
    return true;
  }
  bool WritesDone() override { return true; }
  std::vector<std::string> written() {
    std::lock_guard<std::mutex> lock(mutex_);
    return written_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> written_;
};

TEST(SendQueueTest, EmptyPayloadIsLeftOutOfTheEncoding) {
  auto writer = std::make_shared<BytesWriter>();
  shim::SendQueue queue(writer);
  ChaincodeMessage empty = Message("t");
  empty.set_payload("");
  queue.Post(empty);
  ChaincodeMessage some = Message("t");
  some.set_payload("p");
  // Send waits for its own outcome, and order is kept, so the posted message has been written by
  // then too.
  EXPECT_TRUE(queue.Send(some).has_value());
  queue.Shutdown(false);
  // \x22 introduces the txid and \x1A the payload, each with a length of 1. The first message
  // carries no payload field although it was set to an empty string.
  EXPECT_EQ(writer->written(),
            (std::vector<std::string>{"\x22\x01t", "\x1A\x01p\x22\x01t"}));
}

TEST(SendQueueTest, WritesInOrderAndReportsOutcome) {
  auto writer = std::make_shared<RecordingWriter>();
  shim::SendQueue queue(writer);
  queue.Post(Message("a"));
  EXPECT_TRUE(queue.Send(Message("b")).has_value());
  queue.Shutdown(true);
  EXPECT_EQ(writer->written(), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(writer->writes_done());
}

TEST(SendQueueTest, ConcurrentSendersAreAllWritten) {
  auto writer = std::make_shared<RecordingWriter>();
  shim::SendQueue queue(writer);
  std::vector<std::thread> senders;
  for (int i = 0; i < 8; ++i) {
    senders.emplace_back([&queue, i] {
      for (int j = 0; j < 50; ++j) {
        EXPECT_TRUE(queue.Send(Message(std::to_string(i))).has_value());
      }
    });
  }
  // Joining first means no sender can meet a queue already shut down; 8 threads with 50 messages
  // each give the 400 below.
  for (auto& sender : senders) sender.join();
  queue.Shutdown(false);
  EXPECT_EQ(writer->written().size(), 400u);
  EXPECT_FALSE(writer->writes_done());
}

TEST(SendQueueTest, EveryWriteAfterAFailedOneFails) {
  auto writer = std::make_shared<RecordingWriter>(1);
  shim::SendQueue queue(writer);
  EXPECT_TRUE(queue.Send(Message("a")).has_value());
  auto second = queue.Send(Message("b"));
  ASSERT_FALSE(second.has_value());
  EXPECT_EQ(second.error(), "the chaincode stream is closed");
  // The failure is lasting: a later message is refused too, though it was never part of the failed
  // write.
  EXPECT_FALSE(queue.Send(Message("c")).has_value());
  queue.Shutdown(true);
  EXPECT_FALSE(writer->writes_done());  // a broken stream is not half-closed
}

TEST(SendQueueTest, SendAfterShutdownFails) {
  auto writer = std::make_shared<RecordingWriter>();
  shim::SendQueue queue(writer);
  queue.Shutdown(false);
  EXPECT_FALSE(queue.Send(Message("a")).has_value());
  // Post has no result to check, so the empty record below is what shows that the message was
  // dropped.
  queue.Post(Message("b"));
  queue.Shutdown(true);  // a second shutdown changes nothing
  EXPECT_TRUE(writer->written().empty());
  EXPECT_FALSE(writer->writes_done());
}

TEST(SendQueueTest, PostedMessageNotWrittenRunsItsStep) {
  auto writer = std::make_shared<RecordingWriter>(1);
  shim::SendQueue queue(writer);
  std::promise<std::string> not_written;
  // The step is for unwritten messages only, so running it for the accepted "a" is reported as a
  // failure.
  queue.Post(Message("a"), [] { ADD_FAILURE() << "a was written"; });
  queue.Post(Message("b"), [&] { not_written.set_value("b"); });
  // Blocks until the step for "b" has run, which shows that it does not have to wait for Shutdown.
  EXPECT_EQ(not_written.get_future().get(), "b");
  queue.Shutdown(false);
  EXPECT_EQ(writer->written(), (std::vector<std::string>{"a"}));
}

TEST(SendQueueTest, PostRefusedAfterShutdownRunsItsStepAtOnce) {
  auto writer = std::make_shared<RecordingWriter>();
  shim::SendQueue queue(writer);
  queue.Shutdown(false);
  bool ran = false;
  queue.Post(Message("a"), [&] { ran = true; });
  // Read straight after Post with no waiting, so the step must run inside the call itself.
  EXPECT_TRUE(ran);
  EXPECT_TRUE(writer->written().empty());
}

TEST(SendQueueTest, PostsFromManyThreadsAreAllWrittenBeforeShutdownEnds) {
  auto writer = std::make_shared<RecordingWriter>();
  shim::SendQueue queue(writer);
  std::vector<std::thread> senders;
  for (int i = 0; i < 8; ++i) {
    senders.emplace_back([&queue, i] {
      for (int j = 0; j < 100; ++j) queue.Post(Message(std::to_string(i)));
    });
  }
  for (auto& sender : senders) sender.join();
  // Post does not wait for the write, so messages may still be queued here. Shutdown has to write
  // them all before it returns, and only then half-close the stream.
  queue.Shutdown(true);
  EXPECT_EQ(writer->written().size(), 800u);
  EXPECT_TRUE(writer->writes_done());
}

}  // namespace
