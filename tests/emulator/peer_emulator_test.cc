// The emulator seen from a bare chaincode-side client: handshake, calls,
// served state and ranges, the request hook, and the ends of the stream.
#include "peer_emulator.h"

#include <grpcpp/generic/generic_stub.h>
#include <gtest/gtest.h>

#include <future>

#include "kv.pb.h"
#include "raw_client.h"

namespace emulator {
namespace {

using Type = ChaincodeMessage;

// Drives a PeerEmulator through a RawClient that plays the chaincode, checking both what goes over
// the wire and what the emulator's own methods report. The Connected fixture finishes the
// handshake in SetUp, so its tests start with no unread handshake message on the stream; Ranges
// adds a batch size of two. Tests that need other options or lifetimes build their own emulator.
// Answers are read in stream order, so a test must read one before it can see the next.
ChaincodeMessage Request(Type::Type type, const std::string& payload,
                         const std::string& txid = "tx1") {
  return MakeMessage(type, txid, payload, "ch");
}

std::string GetStatePayload(const std::string& key) {
  protos::GetState get;
  get.set_key(key);
  return get.SerializeAsString();
}

std::string PutStatePayload(const std::string& key, const std::string& value) {
  protos::PutState put;
  put.set_key(key);
  put.set_value(value);
  return put.SerializeAsString();
}

std::string RangePayload(const std::string& start, const std::string& end) {
  protos::GetStateByRange range;
  range.set_startkey(start);
  range.set_endkey(end);
  return range.SerializeAsString();
}

std::string NextPayload(const std::string& id) {
  protos::QueryStateNext next;
  next.set_id(id);
  return next.SerializeAsString();
}

// A client that has registered and read REGISTERED and READY.
class Connected : public ::testing::Test {
 protected:
  explicit Connected(Options options = {})
      : peer_(options), client_(peer_.address()) {}

  void SetUp() override {
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, which could not work without
    // the handshake.
    ASSERT_TRUE(client_.Register());
    auto registered = client_.Read();
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->type(), Type::REGISTERED);
    auto ready = client_.Read();
    ASSERT_TRUE(ready);
    EXPECT_EQ(ready->type(), Type::READY);
  }

  // Declared before client_, because the client needs its address, and so also destroyed after it.
  PeerEmulator peer_;
  RawClient client_;
};

TEST_F(Connected, RemembersRegisterAndIsReady) {
  auto registration = peer_.WaitForRegister();
  ASSERT_TRUE(registration);
  protos::ChaincodeID id;
  ASSERT_TRUE(id.ParseFromString(registration->payload()));
  EXPECT_EQ(id.name(), "vantrel:1.0");
  EXPECT_TRUE(peer_.WaitUntilReady());
  // With auto_handshake on, REGISTER is kept aside but not queued.
  EXPECT_TRUE(peer_.Pending().empty());
}

TEST_F(Connected, CallSendsInputAndTakesItsAnswer) {
  // Call blocks until its answer comes, so it runs on another thread while this one plays the
  // chaincode.
  auto answer = std::async(std::launch::async, [&] {
    // The explicit length keeps the NUL; built from the bare literal, the argument would be just
    // "a".
    return peer_.Call(Type::TRANSACTION, "tx7", {"fn", std::string("a\0b", 3)},
                      "ch7");
  });
  auto call = client_.Read();
  ASSERT_TRUE(call);
  EXPECT_EQ(call->type(), Type::TRANSACTION);
  EXPECT_EQ(call->txid(), "tx7");
  EXPECT_EQ(call->channel_id(), "ch7");
  protos::ChaincodeInput input;
  ASSERT_TRUE(input.ParseFromString(call->payload()));
  ASSERT_EQ(input.args_size(), 2);
  EXPECT_EQ(input.args(1), std::string("a\0b", 3));

  // Other messages, and answers to other txids, stay queued.
  client_.Write(MakeMessage(Type::KEEPALIVE, "", "", ""));
  client_.Write(MakeMessage(Type::COMPLETED, "other", "x", "ch7"));
  client_.Write(MakeMessage(Type::COMPLETED, "tx7", "done", "ch7"));
  // Call passes over the KEEPALIVE and the answer for "other" and takes the third message. Receive
  // then gets the KEEPALIVE, as the oldest one left.
  auto completed = answer.get();
  ASSERT_TRUE(completed);
  EXPECT_EQ(completed->payload(), "done");
  EXPECT_EQ(peer_.Receive()->type(), Type::KEEPALIVE);
  EXPECT_EQ(peer_.ReceiveFor("other")->payload(), "x");
}

TEST_F(Connected, AnswersGetAndPutState) {
  peer_.PutState("k1", "v1");
  auto held = client_.Ask(Request(Type::GET_STATE, GetStatePayload("k1")));
  ASSERT_TRUE(held);
  EXPECT_EQ(held->type(), Type::RESPONSE);
  EXPECT_EQ(held->txid(), "tx1");
  EXPECT_EQ(held->channel_id(), "ch");
  EXPECT_EQ(held->payload(), "v1");

  // A key that is not there gives a RESPONSE with an empty payload, not an ERROR.
  auto missing = client_.Ask(Request(Type::GET_STATE, GetStatePayload("k2")));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->type(), Type::RESPONSE);
  // The expected answer is rebuilt from the reply's own txid and channel, so equal bytes show that
  // it carries no field beyond those and the type.
  EXPECT_EQ(missing->SerializeAsString(),
            MakeAnswer(missing.value(), Type::RESPONSE, std::nullopt)
                .SerializeAsString());
  EXPECT_TRUE(missing->payload().empty());

  // NUL and 0xff check that keys pass through as raw bytes.
  std::string key("\0k\xff", 3);
  auto put = client_.Ask(Request(Type::PUT_STATE, PutStatePayload(key, "v")));
  ASSERT_TRUE(put);
  EXPECT_EQ(put->type(), Type::RESPONSE);
  EXPECT_EQ(peer_.GetState(key), "v");

  auto requests = peer_.Requests();
  // Two reads and one write; the PutState and GetState calls on peer_ go straight to the world
  // state and are not recorded.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[2].type(), Type::PUT_STATE);
  EXPECT_TRUE(peer_.Pending().empty());
}

TEST_F(Connected, UndecodableRequestsGetError) {
  for (auto type : {Type::GET_STATE, Type::PUT_STATE, Type::GET_STATE_BY_RANGE,
                    Type::QUERY_STATE_NEXT}) {
    // Each 0xff has the varint continuation bit set, so the first field tag never ends and parsing
    // fails.
    auto answer = client_.Ask(Request(type, "\xff\xff\xff"));
    ASSERT_TRUE(answer) << TypeName(type);
    EXPECT_EQ(answer->type(), Type::ERROR) << TypeName(type);
  }
}

TEST_F(Connected, UnservedMessagesAreQueued) {
  // Counts as a state request but is not served, so it is both recorded and queued.
  client_.Write(Request(Type::GET_HISTORY_FOR_KEY, "h"));
  // A number outside the enum survives the trip and is queued without being recorded, which leaves
  // one entry in Requests().
  client_.Write(MakeMessage(static_cast<Type::Type>(99), "tx9", "", ""));
  EXPECT_EQ(peer_.Receive()->type(), Type::GET_HISTORY_FOR_KEY);
  EXPECT_EQ(peer_.Receive()->type(), 99);
  EXPECT_EQ(peer_.Requests().size(), 1u);
}

// Entry i of keys and entry i of has_more describe the same batch.
struct Batches {
  std::vector<std::vector<std::string>> keys;  // keys of each batch
  std::vector<bool> has_more;
};

// Reads a whole range through GET_STATE_BY_RANGE and QUERY_STATE_NEXT.
Batches ScanRange(RawClient& client, const std::string& start,
                  const std::string& end) {
  Batches seen;
  auto answer =
      client.Ask(Request(Type::GET_STATE_BY_RANGE, RangePayload(start, end)));
  std::string first_id;
  // A missing answer or an ERROR also ends the loop; the batches read until then are returned.
  while (answer && answer->type() == Type::RESPONSE) {
    protos::QueryResponse batch;
    EXPECT_TRUE(batch.ParseFromString(answer->payload()));
    protos::QueryResponseMetadata metadata;
    EXPECT_TRUE(metadata.ParseFromString(batch.metadata()));
    EXPECT_EQ(metadata.fetched_records_count(), batch.results_size());
    // Later batches of a range must carry the id of the first one.
    if (first_id.empty()) first_id = batch.id();
    EXPECT_EQ(batch.id(), first_id);
    std::vector<std::string> keys;
    for (const auto& result : batch.results()) {
      queryresult::KV kv;
      EXPECT_TRUE(kv.ParseFromString(result.resultbytes()));
      // The client registers as "vantrel:1.0"; entries carry the name without the version.
      EXPECT_EQ(kv.namespace_(), "vantrel");
      EXPECT_EQ(kv.value(), "value of " + kv.key());
      keys.push_back(kv.key());
    }
    // Pushed even when empty: a range with no keys still gives one batch.
    seen.keys.push_back(keys);
    seen.has_more.push_back(batch.has_more());
    if (!batch.has_more()) break;
    answer =
        client.Ask(Request(Type::QUERY_STATE_NEXT, NextPayload(batch.id())));
  }
  return seen;
}

class Ranges : public Connected {
 protected:
  // BatchOfTwo is static because it runs before the base class is built.
  Ranges() : Connected(BatchOfTwo()) {}
  static Options BatchOfTwo() {
    Options options;
    options.range_batch_size = 2;
    return options;
  }
  // ScanRange expects this form of value for each key.
  void Store(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) peer_.PutState(key, "value of " + key);
  }
};

TEST_F(Ranges, BatchBoundaries) {
  struct Case {
    int count;
    std::vector<std::vector<std::string>> keys;
    std::vector<bool> has_more;
  };
  // Keys are listed without their prefix. Two keys fill one batch exactly, and has_more is already
  // false; five come as 2, 2 and 1 with has_more true, true, false.
  const std::vector<Case> cases = {
      {0, {{}}, {false}},
      {1, {{"k0"}}, {false}},
      {2, {{"k0", "k1"}}, {false}},
      {3, {{"k0", "k1"}, {"k2"}}, {true, false}},
      {5, {{"k0", "k1"}, {"k2", "k3"}, {"k4"}}, {true, true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // The cases share one world state, so each gets its own prefix, such as "p3/", and scans only
    // its own keys.
    std::string prefix = "p" + std::to_string(c.count) + "/";
    std::vector<std::string> keys;
    for (int i = 0; i < c.count; ++i)
      keys.push_back(prefix + "k" + std::to_string(i));
    Store(keys);
    // The end is exclusive; its byte 0xf4 after the prefix sorts above the "k" that starts each
    // key, so the range takes them all.
    Batches seen = ScanRange(client_, prefix, prefix + "\xf4\x8f\xbf\xbf");
    std::vector<std::vector<std::string>> expected;
    for (const auto& batch : c.keys) {
      std::vector<std::string> full;
      for (const auto& key : batch) full.push_back(prefix + key);
      expected.push_back(full);
    }
    EXPECT_EQ(seen.keys, expected);
    EXPECT_EQ(seen.has_more, c.has_more);
  }
}

TEST_F(Ranges, ByteOrderAndExclusiveEnd) {
  // In byte order the keys are \0A\0, \0A\0x, \0A\0\xff, \0AB\0 and plain. The start is included
  // and the end is not, which leaves the first two.
  Store({std::string("\0A\0", 3), std::string("\0A\0x", 4),
         std::string("\0AB\0", 4), std::string("\0A\0\xff", 4), "plain"});
  Batches seen =
      ScanRange(client_, std::string("\0A\0", 3), std::string("\0A\0\xff", 4));
  std::vector<std::vector<std::string>> expected = {
      {std::string("\0A\0", 3), std::string("\0A\0x", 4)}};
  EXPECT_EQ(seen.keys, expected);
}

TEST_F(Ranges, UnknownAndClosedIterators) {
  // Three keys in batches of two leave the iterator open after the first answer, so there is
  // something to close.
  Store({"a", "b", "c"});
  auto first =
      client_.Ask(Request(Type::GET_STATE_BY_RANGE, RangePayload("a", "z")));
  protos::QueryResponse batch;
  ASSERT_TRUE(batch.ParseFromString(first->payload()));
  ASSERT_TRUE(batch.has_more());

  protos::QueryStateClose close;
  close.set_id(batch.id());
  auto closed =
      client_.Ask(Request(Type::QUERY_STATE_CLOSE, close.SerializeAsString()));
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->type(), Type::RESPONSE);

  auto next =
      client_.Ask(Request(Type::QUERY_STATE_NEXT, NextPayload(batch.id())));
  ASSERT_TRUE(next);
  EXPECT_EQ(next->type(), Type::ERROR);
}

TEST_F(Connected, HookReplacesDropsOrPassesAnswers) {
  peer_.PutState("k", "v");
  // One hook covers three outcomes: a reply of its own, no answer, and nullopt, which lets the
  // request be served as usual.
  peer_.SetRequestHook(
      [](const ChaincodeMessage& request) -> std::optional<HookAnswer> {
        protos::GetState get;
        get.ParseFromString(request.payload());
        if (get.key() == "fail") {
          return HookAnswer{MakeAnswer(request, Type::ERROR, "boom"), false};
        }
        if (get.key() == "drop") return HookAnswer{std::nullopt, true};
        return std::nullopt;
      });
  auto failed = client_.Ask(Request(Type::GET_STATE, GetStatePayload("fail")));
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->type(), Type::ERROR);
  EXPECT_EQ(failed->payload(), "boom");

  // Write rather than Ask, since there will be no answer to wait for.
  client_.Write(Request(Type::GET_STATE, GetStatePayload("drop"), "tx-drop"));
  auto served =
      client_.Ask(Request(Type::GET_STATE, GetStatePayload("k"), "tx2"));
  ASSERT_TRUE(served);  // the dropped request got nothing, so this is next
  EXPECT_EQ(served->txid(), "tx2");
  EXPECT_EQ(served->payload(), "v");
  // The replaced and the dropped request are recorded too.
  EXPECT_EQ(peer_.Requests().size(), 3u);
}

TEST_F(Connected, EndStreamGivesEofAfterEarlierSends) {
  ASSERT_TRUE(peer_.Send(MakeMessage(Type::KEEPALIVE, "", "", "")));
  peer_.EndStream();
  // Send refuses once the stream is ending, even though the client has not read up to the end yet.
  EXPECT_FALSE(peer_.Send(MakeMessage(Type::KEEPALIVE, "", "", "")));
  auto keepalive = client_.Read();
  ASSERT_TRUE(keepalive);
  EXPECT_EQ(keepalive->type(), Type::KEEPALIVE);
  EXPECT_FALSE(client_.Read());
  auto status = client_.WaitForEnd();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->ok());
  // The close flag is also set when the peer itself ended the stream.
  EXPECT_TRUE(peer_.WaitForChaincodeClose());
}

TEST_F(Connected, FailStreamGivesTheStatus) {
  peer_.FailStream(static_cast<int>(grpc::StatusCode::INTERNAL), "gone");
  auto status = client_.WaitForEnd();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->error_code(), grpc::StatusCode::INTERNAL);
  EXPECT_EQ(status->error_message(), "gone");
}

TEST_F(Connected, ChaincodeCloseEndsWaits) {
  client_.WritesDone();
  EXPECT_TRUE(peer_.WaitForChaincodeClose());
  // Need not use up its default wait, because the close is known and the queue is empty.
  EXPECT_FALSE(peer_.Receive());
  auto status = client_.WaitForEnd();
  ASSERT_TRUE(status);
  EXPECT_TRUE(status->ok());
}

TEST_F(Connected, SecondStreamIsRefused) {
  // The fixture's client still holds the stream, so this one is refused on opening, before any
  // REGISTER.
  RawClient second(peer_.address());
  auto status = second.WaitForEnd();
  ASSERT_TRUE(status);
  EXPECT_EQ(status->error_code(), grpc::StatusCode::RESOURCE_EXHAUSTED);
}

TEST(PeerEmulator, WithoutHandshakeRegisterIsQueued) {
  Options options;
  options.auto_handshake = false;
  PeerEmulator peer(options);
  RawClient client(peer.address());
  client.Register();
  auto registration = peer.Receive();
  ASSERT_TRUE(registration);
  EXPECT_EQ(registration->type(), Type::REGISTER);
  // Receive took the queued copy; the emulator keeps another for WaitForRegister.
  EXPECT_TRUE(peer.WaitForRegister());
  // Zero wait, because without the automatic handshake ready stays false.
  EXPECT_FALSE(peer.WaitUntilReady(std::chrono::milliseconds(0)));
  // Sending needs an open stream, not a finished handshake.
  ASSERT_TRUE(peer.Send(MakeMessage(Type::INIT, "early", "", "")));
  EXPECT_EQ(client.Read()->type(), Type::INIT);
}

TEST(PeerEmulator, DestructorEndsAnOpenStream) {
  auto peer = std::make_unique<PeerEmulator>();
  RawClient client(peer->address());
  client.Register();
  // Makes sure that the server has the stream; without one the destructor would have nothing to
  // end.
  ASSERT_TRUE(peer->WaitUntilReady());
  peer.reset();
  auto status = client.WaitForEnd();
  ASSERT_TRUE(status);
  EXPECT_FALSE(status->ok());
}

TEST(PeerEmulator, LargeMessagesPass) {
  PeerEmulator peer;
  RawClient client(peer.address());
  client.Register();
  ASSERT_TRUE(peer.WaitUntilReady());
  ASSERT_EQ(client.Read()->type(), Type::REGISTERED);
  ASSERT_EQ(client.Read()->type(), Type::READY);
  // 8 << 20 is 8388608 bytes, above gRPC's default receive limit of 4 MiB and below
  // max_message_bytes, 104857600.
  std::string big(8 << 20, 'x');
  peer.PutState("big", big);
  auto answer = client.Ask(Request(Type::GET_STATE, GetStatePayload("big")));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->payload().size(), big.size());
}

// Bytes that are no ChaincodeMessage end the stream (gRPC reports them as
// a failed read, like the chaincode's half-close); the emulator goes on
// serving the next chaincode.
TEST(PeerEmulator, UndecodableBytesEndOnlyThatStream) {
  PeerEmulator peer;
  {
    auto channel =
        grpc::CreateChannel(peer.address(), grpc::InsecureChannelCredentials());
    // A generic stub sends raw byte buffers, where a typed stub would encode a valid message.
    grpc::GenericStub stub(channel);
    grpc::CompletionQueue queue;
    grpc::ClientContext context;
    auto call =
        stub.PrepareCall(&context, "/protos.ChaincodeSupport/Register", &queue);
    void* tag = nullptr;
    bool ok = false;
    // The tags 1, 2 and 3 mark start, write and finish. With one operation pending at a time, each
    // Next returns the one just started.
    call->StartCall(reinterpret_cast<void*>(1));
    ASSERT_TRUE(queue.Next(&tag, &ok));
    grpc::Slice garbage(std::string("\xff\xff\xff\xff"));
    grpc::ByteBuffer bytes(&garbage, 1);
    call->Write(bytes, reinterpret_cast<void*>(2));
    ASSERT_TRUE(queue.Next(&tag, &ok));
    grpc::Status status;
    call->Finish(&status, reinterpret_cast<void*>(3));
    while (queue.Next(&tag, &ok) && tag != reinterpret_cast<void*>(3)) {
    }
    queue.Shutdown();
    // A completion queue must be shut down and drained before it is destroyed.
    while (queue.Next(&tag, &ok)) {
    }
  }
  // Needed before the next client connects: Register refuses a new stream until the old one counts
  // as closed.
  EXPECT_TRUE(peer.WaitForChaincodeClose());
  RawClient next(peer.address());
  ASSERT_TRUE(next.Register());
  EXPECT_EQ(next.Read()->type(), Type::REGISTERED);
}

}  // namespace
}  // namespace emulator
