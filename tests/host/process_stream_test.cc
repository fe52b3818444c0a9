// A peer that takes the connection but refuses the chaincode stream: the
// process reports one start failure (the stream not opened, REGISTER not
// sent, or the receive that learns of the refusal) and ends with status 0.
#include <grpcpp/generic/async_generic_service.h>
#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "process_runner.h"

namespace host_test {
namespace {

// Ends every call at once with UNAVAILABLE.
class RefusingPeer {
 public:
  // The service and the queue must be registered before BuildAndStart, which also fills in port_.
  // The thread starts last because Serve uses both from its first step.
  RefusingPeer() {
    grpc::ServerBuilder builder;
    builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(),
                             &port_);
    builder.RegisterAsyncGenericService(&service_);
    queue_ = builder.AddCompletionQueue();
    server_ = builder.BuildAndStart();
    thread_ = std::thread([this] { Serve(); });
  }
  // The order matters: gRPC wants the server shut down before its completion queue, and Serve
  // returns only once the queue is shut down and empty, so the join comes last.
  ~RefusingPeer() {
    server_->Shutdown(std::chrono::system_clock::now());
    queue_->Shutdown();
    thread_.join();
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  // One incoming call. The stream keeps the address of the context, so the context is declared
  // first and outlives it.
  struct Call {
    grpc::GenericServerContext context;
    grpc::GenericServerAsyncReaderWriter stream{&context};
  };
  // Takes the remaining events off the queue until it reports shutdown; gRPC requires an empty
  // queue before it is destroyed.
  void Drain() {
    void* tag;
    bool ok;
    while (queue_->Next(&tag, &ok)) {
    }
  }
  // Handles one call at a time: ask for a call, wait for it, finish it, wait for that to complete.
  // With a single operation pending, the next event must belong to it, so the tag is not looked
  // at.
  void Serve() {
    while (true) {
      auto call = std::make_unique<Call>();
      service_.RequestCall(&call->context, &call->stream, queue_.get(),
                           queue_.get(), call.get());
      void* tag;
      bool ok;
      if (!queue_->Next(&tag, &ok)) return;
      // No call arrived because the server is shutting down.
      if (!ok) return Drain();
      call->stream.Finish(
          grpc::Status(grpc::StatusCode::UNAVAILABLE, "refused"), call.get());
      // The call must stay alive until Finish has completed; the next round frees it.
      if (!queue_->Next(&tag, &ok)) return;
    }
  }
  int port_ = 0;
  grpc::AsyncGenericService service_;
  std::unique_ptr<grpc::ServerCompletionQueue> queue_;
  std::unique_ptr<grpc::Server> server_;
  std::thread thread_;
};

TEST(ProcessStream, RefusedStreamIsOneStartFailure) {
  RefusingPeer peer;
  emulator::ProcessResult result =
      RunChaincode({"-peer.address=" + peer.address()}, BaseEnv());
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_status, 0);
  const std::string prefixes[] = {
      "error chatting with leader at address=" + peer.address() + ": ",
      "error sending chaincode REGISTER: ",
      "receive failed: ",
  };
  // The refusal can surface at whichever step meets it first, so one matching prefix is enough.
  bool known = false;
  for (const std::string& prefix : prefixes) {
    known =
        known || result.out.starts_with(std::string(kFailurePrefix) + prefix);
  }
  EXPECT_TRUE(known) << result.out;
  // The status text from Serve must come through whichever step reports it.
  EXPECT_NE(result.out.find("refused"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace host_test
