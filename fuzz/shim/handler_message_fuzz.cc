// Fuzz target of the handler: any bytes that decode as a ChaincodeMessage are
// fed to a handler in one of its states, and serving must end cleanly (EOF or
// the handler's own failure) with every call it started answered; never a
// crash or a hang.
//
// The first byte picks the state: 0 created, 1 established, 2 ready, 3 ready
// with a call waiting for the answer to its GET_STATE (the fuzzed message
// arrives before that answer); with bit 2 set the fuzzed message takes that
// call's channel id and transaction id. The other bytes are the message.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "chaincode.pb.h"
#include "chaincode_shim.pb.h"
#include "handler.h"
#include "kv.pb.h"
#include "logging.h"
#include "scripted_stream.h"
#include "stub_chaincode.h"

namespace fuzzing {
namespace {

constexpr std::string_view kEof = "received EOF, ending chaincode stream: EOF";
constexpr std::string_view kFault = "error handling message: ";
constexpr char kHeldChannel[] = "held-channel";
constexpr char kHeldTxid[] = "held-tx";

enum Scenario { kCreated = 0, kEstablished = 1, kReady = 2, kWaiting = 3 };

[[noreturn]] void Broken(const char* what, std::string_view detail) {
  std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

ChaincodeMessage Message(ChaincodeMessage::Type type, std::string txid = {},
                         std::string channel = {}, std::string payload = {}) {
  ChaincodeMessage message;
  message.set_type(type);
  message.set_txid(std::move(txid));
  message.set_channel_id(std::move(channel));
  message.set_payload(std::move(payload));
  return message;
}

ChaincodeMessage AnswerTo(const ChaincodeMessage& request,
                          std::string payload = {}) {
  return Message(ChaincodeMessage::RESPONSE, request.txid(),
                 request.channel_id(), std::move(payload));
}

std::string Batch(int entries, bool has_more) {
  protos::QueryResponse batch;
  for (int i = 0; i < entries; ++i) {
    queryresult::KV kv;
    kv.set_namespace_("fuzz");
    kv.set_key("key" + std::to_string(i));
    kv.set_value("value" + std::to_string(i));
    batch.add_results()->set_resultbytes(kv.SerializeAsString());
  }
  batch.set_has_more(has_more);
  batch.set_id("range-1");
  protos::QueryResponseMetadata metadata;
  metadata.set_fetched_records_count(entries);
  batch.set_metadata(metadata.SerializeAsString());
  return batch.SerializeAsString();
}

std::string Input(const std::vector<std::string>& args) {
  protos::ChaincodeInput input;
  for (const std::string& arg : args) input.add_args(arg);
  return input.SerializeAsString();
}

// The in-memory peer: every state request answered at once, except the
// waiting call's GET_STATE, before whose answer the fuzzed message comes.
PeerAnswers Peer(const ChaincodeMessage& fuzzed, Scenario scenario) {
  auto held = std::make_shared<bool>(scenario == kWaiting);
  return [fuzzed, held](
             const ChaincodeMessage& written) -> std::vector<ChaincodeMessage> {
    switch (written.type()) {
      case ChaincodeMessage::GET_STATE:
        if (*held && written.txid() == kHeldTxid) {
          *held = false;  // written by the one writer thread only
          return {fuzzed, AnswerTo(written, "held value")};
        }
        return {AnswerTo(written, "value")};
      case ChaincodeMessage::PUT_STATE:
      case ChaincodeMessage::DEL_STATE:
        return {AnswerTo(written)};
      case ChaincodeMessage::GET_STATE_BY_RANGE:
        return {AnswerTo(written, Batch(2, true))};
      case ChaincodeMessage::QUERY_STATE_NEXT:
        return {AnswerTo(written, Batch(1, false))};
      default:
        return {};
    }
  };
}

std::vector<ChaincodeMessage> Script(const ChaincodeMessage& fuzzed,
                                     Scenario scenario) {
  std::vector<ChaincodeMessage> script;
  if (scenario >= kEstablished) {
    script.push_back(Message(ChaincodeMessage::REGISTERED));
  }
  if (scenario >= kReady) script.push_back(Message(ChaincodeMessage::READY));
  if (scenario == kWaiting) {
    script.push_back(Message(ChaincodeMessage::TRANSACTION, kHeldTxid,
                             kHeldChannel, Input({"get", "k"})));
  } else {
    script.push_back(fuzzed);
  }
  return script;
}

bool Answers(const ChaincodeMessage& answer, const ChaincodeMessage& call) {
  return (answer.type() == ChaincodeMessage::COMPLETED ||
          answer.type() == ChaincodeMessage::ERROR) &&
         answer.txid() == call.txid() &&
         answer.channel_id() == call.channel_id();
}

// The message the handler sent before giving up: ERROR with the cause.
void CheckFaultReported(const std::vector<ChaincodeMessage>& written,
                        std::string_view cause) {
  for (const ChaincodeMessage& message : written) {
    if (message.type() == ChaincodeMessage::ERROR &&
        message.payload() == cause) {
      return;
    }
  }
  Broken("a fault was not reported to the peer", cause);
}

// What a handler with nothing waiting must do with the fuzzed message.
void CheckOutcome(const ChaincodeMessage& fuzzed, Scenario scenario,
                  const std::string& failure,
                  const std::vector<ChaincodeMessage>& written) {
  if (failure.starts_with(kFault)) {
    CheckFaultReported(written,
                       std::string_view(failure).substr(kFault.size()));
  } else if (failure != kEof) {
    Broken("serving ended with an unexpected failure", failure);
  }
  if (scenario == kWaiting) return;
  const int type = fuzzed.type();
  const bool taken =
      type == ChaincodeMessage::KEEPALIVE ||
      (scenario == kCreated && type == ChaincodeMessage::REGISTERED) ||
      (scenario == kEstablished && type == ChaincodeMessage::READY) ||
      (scenario == kReady && (type == ChaincodeMessage::INIT ||
                              type == ChaincodeMessage::TRANSACTION ||
                              type == ChaincodeMessage::ERROR));
  if (taken != (failure == kEof)) Broken("message taken wrongly", failure);
  if (scenario == kReady && (type == ChaincodeMessage::INIT ||
                             type == ChaincodeMessage::TRANSACTION)) {
    int answers = 0;
    for (const ChaincodeMessage& message : written) {
      if (Answers(message, fuzzed)) ++answers;
    }
    if (answers != 1) Broken("a call was not answered once", fuzzed.txid());
  }
}

// Waits until no call task holds the handler any more.
void WaitForCalls(const std::shared_ptr<shim::Handler>& handler) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (handler.use_count() > 1) {
    if (std::chrono::steady_clock::now() > deadline) {
      Broken("a call task never ended", "");
    }
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

void Serve(ChaincodeMessage fuzzed, Scenario scenario) {
  static StubChaincode chaincode;
  auto stream = std::make_shared<ScriptedStream>(Script(fuzzed, scenario),
                                                 Peer(fuzzed, scenario));
  auto handler = std::make_shared<shim::Handler>(chaincode, stream);
  if (!handler->Register("fuzz:1.0")) Broken("REGISTER not written", "");
  auto served = handler->Serve();
  if (served) Broken("serving ended without a failure", "");
  WaitForCalls(handler);
  CheckOutcome(fuzzed, scenario, served.error(), stream->Written());
}

}  // namespace
}  // namespace fuzzing

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  shim::SetLogLevel(shim::LogLevel::kCritical);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  protos::ChaincodeMessage fuzzed;
  if (!fuzzed.ParseFromArray(data + 1, static_cast<int>(size - 1))) return 0;
  const auto scenario = static_cast<fuzzing::Scenario>(data[0] & 3);
  if (scenario == fuzzing::kWaiting && (data[0] & 4) != 0) {
    fuzzed.set_channel_id(fuzzing::kHeldChannel);
    fuzzed.set_txid(fuzzing::kHeldTxid);
  }
  fuzzing::Serve(std::move(fuzzed), scenario);
  return 0;
}
