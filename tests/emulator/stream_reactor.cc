// The emulated peer's side of one Register stream. gRPC runs read and write
// completions on its own threads, never inside StartRead, StartWrite or
// Finish, so those are called with the lock held; that keeps every decision
// about writing and finishing in one place.
#include "stream_reactor.h"

namespace emulator {

StreamReactor::StreamReactor(StreamListener* listener) : listener_(listener) {
  StartRead(&incoming_);
}

bool StreamReactor::Write(const protos::ChaincodeMessage& message) {
  std::lock_guard lock(mu_);
  if (finished_ || pending_finish_) return false;
  outgoing_.push_back(message);
  if (!writing_) {
    writing_ = true;
    StartWrite(&outgoing_.front());
  }
  return true;
}

void StreamReactor::End(const grpc::Status& status) {
  std::lock_guard lock(mu_);
  if (finished_ || pending_finish_) return;
  if (writing_) {
    pending_finish_ = status;
  } else {
    FinishLocked(status);
  }
}

void StreamReactor::FinishLocked(const grpc::Status& status) {
  if (finished_) return;
  finished_ = true;
  Finish(status);
}

void StreamReactor::OnReadDone(bool ok) {
  if (!ok) {
    listener_->OnReadsEnded(this);
    End(grpc::Status::OK);
    return;
  }
  listener_->OnMessage(this, std::move(incoming_));
  std::lock_guard lock(mu_);
  incoming_.Clear();
  if (!finished_) StartRead(&incoming_);
}

void StreamReactor::OnWriteDone(bool ok) {
  std::lock_guard lock(mu_);
  outgoing_.pop_front();
  if (!ok) {
    outgoing_.clear();
    writing_ = false;
    FinishLocked(pending_finish_.value_or(
        grpc::Status(grpc::StatusCode::CANCELLED, "write failed")));
    return;
  }
  if (!outgoing_.empty() && !finished_) {
    StartWrite(&outgoing_.front());
    return;
  }
  writing_ = false;
  if (pending_finish_) FinishLocked(*pending_finish_);
}

void StreamReactor::OnCancel() {
  std::lock_guard lock(mu_);
  if (writing_) {
    // The write in flight fails now and finishes the stream.
    if (!pending_finish_) {
      pending_finish_ = grpc::Status(grpc::StatusCode::CANCELLED, "cancelled");
    }
    return;
  }
  FinishLocked(grpc::Status(grpc::StatusCode::CANCELLED, "cancelled"));
}

void StreamReactor::OnDone() {
  listener_->OnStreamDone(this);
  delete this;
}

}  // namespace emulator
