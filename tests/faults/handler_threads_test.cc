// The host library's handler serving the contract in this process over a
// stream without gRPC, so that ThreadSanitizer sees every thread involved:
// the receive loop, the call threads, the send queue's writer and the
// requests they share. Many calls of every kind run at once.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "handler.h"
#include "memory_peer_stream.h"
#include "peer_emulator.h"
#include "response.pb.h"
#include "vantrel_chain/vantrel.h"

namespace faults {
namespace {

using namespace std::string_literals;

constexpr int kCalls = 400;

std::vector<std::string> ArgsOf(int i) {
  const std::string n = std::to_string(i % 20);
  switch (i % 5) {
    case 0:
      return {"addInvoiceInfo",
              R"({"invoiceNo":"N)" + n + R"(","lno":"L)" + n + R"("})"};
    case 1:
      return {"addBusinessInfo", R"({"lno":"L)" + n + R"("})"};
    case 2:
      return {"addUseInfo", R"({"lno":"L0","chipSno":"S)" + n + R"("})"};
    case 3:
      return {"searchTransferList", "N0"};
    default:
      return {"testCheck", n};
  }
}

TEST(HandlerThreadsTest, ConcurrentCallsOverOneStreamAreEachAnswered) {
  auto stream = std::make_shared<MemoryPeerStream>();
  stream->Put("invoice_info_dto_N0", R"({"invoiceNo":"N0","lno":"L0"})");
  stream->Put("biz_info_dto_key_L0", R"({"lno":"L0"})");
  static vantrel::Vantrel contract;
  auto handler = std::make_shared<shim::Handler>(contract, stream);
  ASSERT_TRUE(handler->Register("vantrel:1.0"));
  stream->Send(emulator::MakeMessage(ChaincodeMessage::REGISTERED, ""));
  stream->Send(emulator::MakeMessage(ChaincodeMessage::READY, ""));

  std::string failure;
  std::thread serving([&] { failure = handler->Serve().error(); });
  // Two senders, as a peer's calls may come in any interleaving.
  auto send_range = [&](int from) {
    for (int i = from; i < kCalls; i += 2) {
      stream->Send(emulator::MakeCall(ChaincodeMessage::TRANSACTION,
                                      "tx-" + std::to_string(i), ArgsOf(i),
                                      "ch-" + std::to_string(i % 3)));
      if (i % 50 == 0) {
        stream->Send(emulator::MakeMessage(ChaincodeMessage::KEEPALIVE, ""));
      }
    }
  };
  std::thread even(send_range, 0);
  std::thread odd(send_range, 1);
  even.join();
  odd.join();

  std::map<std::string, int> answered;
  for (int i = 0; i < kCalls; ++i) {
    auto answer = stream->NextAnswer();
    ASSERT_TRUE(answer.has_value()) << "after " << i << " answers";
    ASSERT_EQ(answer->type(), ChaincodeMessage::COMPLETED)
        << emulator::Describe(*answer);
    protos::Response response;
    ASSERT_TRUE(response.ParseFromString(answer->payload()));
    EXPECT_EQ(response.status(), 200)
        << answer->txid() << " " << response.message();
    ++answered[answer->txid()];
  }
  EXPECT_EQ(answered.size(), static_cast<std::size_t>(kCalls));

  stream->End();
  serving.join();
  EXPECT_EQ(failure, "received EOF, ending chaincode stream: EOF");
}

}  // namespace
}  // namespace faults
