// The host library serving the real contract binary: registration, handler
// states, the answers of INIT and TRANSACTION byte for byte, and how serving
// ends (the start-failure line and exit status 0).
#include <gtest/gtest.h>

#include <string>

#include "chaincode.pb.h"
#include "chaincode_run.h"
#include "common.pb.h"
#include "proposal.pb.h"

namespace shim_test {
namespace {

using namespace std::string_literals;
using emulator::MakeCall;
using emulator::MakeMessage;

// The tests run the contract binary as a child process, play the peer's side of the stream and
// compare what comes back byte for byte. A test starts the process through the fixture, exchanges
// messages, then ends or breaks the stream and waits for the exit. Standard output is compared as
// a whole with this prefix plus the cause, so any other output there fails a test, while log lines
// on standard error are only searched for. The exit status is expected to be 0 even when serving
// ends with an error.
const std::string kLinePrefix = "Error starting vantrel chaincode: ";
const std::string kInitPayload = "vantrel chain init success";
const std::string kDecodeText = "proto: cannot parse invalid wire-format data";

// StartVantrel has to come first in every test, because peer() and EndAndWait() dereference run_,
// which is null until then.
class VantrelProcessTest : public ::testing::Test {
 protected:
  void StartVantrel(emulator::Options options = {}) {
    const std::string binary = emulator::ChaincodeBinary();
    ASSERT_FALSE(binary.empty()) << "the vantrel binary is not known";
    run_ = std::make_unique<ChaincodeRun>(binary, options);
    // With auto_handshake off, the test itself must send REGISTERED and READY, so waiting for
    // readiness here would hold up the test before it could do so.
    if (options.auto_handshake) {
      ASSERT_TRUE(peer().WaitUntilReady());
    }
  }

  emulator::PeerEmulator& peer() { return run_->peer(); }

  // Uses EXPECT because ASSERT needs a function returning void. A missing answer becomes a default
  // message, so the caller's field checks fail instead of reading an empty optional.
  ChaincodeMessage MustCall(ChaincodeMessage::Type type,
                            const std::string& txid,
                            const std::vector<std::string>& args) {
    auto answer = peer().Call(type, txid, args);
    EXPECT_TRUE(answer.has_value()) << "no answer to " << txid;
    return answer.value_or(ChaincodeMessage());
  }

  // Ends the stream from the peer's side and gathers the process result.
  emulator::ProcessResult EndAndWait() {
    // The stream has to end before the wait, since the process goes on serving for as long as the
    // stream is open.
    peer().EndStream();
    return run_->Wait();
  }

  std::unique_ptr<ChaincodeRun> run_;
};

TEST_F(VantrelProcessTest, RegistersWithChaincodeName) {
  StartVantrel();
  auto registration = peer().WaitForRegister();
  ASSERT_TRUE(registration.has_value());
  EXPECT_EQ(registration->type(), ChaincodeMessage::REGISTER);
  protos::ChaincodeID id;
  ASSERT_TRUE(id.ParseFromString(registration->payload()));
  EXPECT_EQ(id.name(), kChaincodeName);
  // The encoded ChaincodeID holds the name alone: 0x12 is the tag of field 2 and 0x0B its length,
  // the 11 bytes of "vantrel:1.0".
  EXPECT_EQ(registration->payload(), "\x12\x0B" + std::string(kChaincodeName));
}

// The arguments include invalid UTF-8 and an empty string to show that INIT answers the same
// whatever it is given.
TEST_F(VantrelProcessTest, InitAnswersCompletedWith31Bytes) {
  StartVantrel();
  ChaincodeMessage answer =
      MustCall(ChaincodeMessage::INIT, "init-tx-1", {"any", "\xFF\xFE", ""});
  EXPECT_EQ(answer.type(), ChaincodeMessage::COMPLETED);
  EXPECT_EQ(answer.txid(), "init-tx-1");
  EXPECT_EQ(answer.channel_id(), "testchannel");
  EXPECT_FALSE(answer.has_chaincode_event());
  // 08 C8 01 is field 1 with status 200 as a varint (0x48 + 1 * 128), and 1A 1A is field 3 with a
  // length of 26. That makes 3 + 2 + 26 = 31 bytes.
  EXPECT_EQ(answer.payload(), "\x08\xC8\x01\x1A\x1A" + kInitPayload);
  EXPECT_EQ(answer.payload().size(), 31u);
  EXPECT_TRUE(peer().Requests().empty());
}

struct AnswerCase {
  const char* name;
  std::vector<std::string> args;
  std::string payload;  // of the COMPLETED message
};

class TransactionAnswerTest : public VantrelProcessTest,
                              public ::testing::WithParamInterface<AnswerCase> {
};

TEST_P(TransactionAnswerTest, CompletedCarriesEncodedResponse) {
  StartVantrel();
  ChaincodeMessage answer =
      MustCall(ChaincodeMessage::TRANSACTION, "tx-answer", GetParam().args);
  EXPECT_EQ(answer.type(), ChaincodeMessage::COMPLETED);
  EXPECT_EQ(answer.txid(), "tx-answer");
  EXPECT_EQ(answer.channel_id(), "testchannel");
  EXPECT_EQ(answer.payload(), GetParam().payload);
}

// Six characters of three bytes each, which gives the length byte 0x12 (18) in the row that uses
// it.
const std::string kEmptyParamText =
    "\xE5\x8F\x82\xE6\x95\xB0\xE5\x86\x85\xE5\xAE\xB9\xE4\xB8\xBA\xE7\xA9\xBA";

// Status 200 is C8 01 and 500 is F4 03 (0x74 + 3 * 128). Field 2 carries the message and field 3
// the payload; an empty payload is left out of the encoding, so the empty parameter yields only
// the status. Without arguments the function name is empty, and the 27-byte message ends in a
// space. With two parameters only the first comes back, invalid UTF-8 included, as bytes fields
// are not checked. Its "a" is written \x61 because "\x02a" would be read as one longer escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransactionAnswerTest,
    ::testing::Values(
        AnswerCase{"test_check_no_parameter",
                   {"testCheck"},
                   "\x08\xC8\x01\x1A\x12" + kEmptyParamText},
        AnswerCase{
            "test_check_empty_parameter", {"testCheck", ""}, "\x08\xC8\x01"},
        AnswerCase{"no_argument",
                   {},
                   "\x08\xF4\x03\x12\x1B Unsupported function name "},
        AnswerCase{"test_check_two_parameters",
                   {"testCheck", "a\xFF", "b"},
                   "\x08\xC8\x01\x1A\x02\x61\xFF"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// An unknown function name is repeated in the response's message, a string field that must be
// valid UTF-8. The response can't be encoded then, so an ERROR message with the encoder's text
// replaces COMPLETED.
TEST_F(VantrelProcessTest, NonUtf8FunctionNameIsAnsweredAsError) {
  StartVantrel();
  ChaincodeMessage answer =
      MustCall(ChaincodeMessage::TRANSACTION, "tx-utf8", {"bad\xFF"});
  EXPECT_EQ(answer.type(), ChaincodeMessage::ERROR);
  EXPECT_EQ(answer.txid(), "tx-utf8");
  EXPECT_EQ(answer.channel_id(), "testchannel");
  EXPECT_EQ(answer.payload(),
            "proto: field \"protos.Response.Message\" contains invalid UTF-8");
  const std::string err = EndAndWait().err;
  EXPECT_NE(err.find("[tx-utf8] Transaction execution failed. Sending ERROR"),
            std::string::npos)
      << err;
}

// Both calls are sent before any answer is read, so the second may arrive while the first is still
// running. ReceiveFor selects by txid, which leaves the order of the answers open.
TEST_F(VantrelProcessTest, TwoInitsInARowAreBothAnswered) {
  StartVantrel();
  ASSERT_TRUE(peer().Send(MakeCall(ChaincodeMessage::INIT, "init-a", {})));
  ASSERT_TRUE(peer().Send(MakeCall(ChaincodeMessage::INIT, "init-b", {})));
  for (const char* txid : {"init-a", "init-b"}) {
    auto answer = peer().ReceiveFor(txid);
    ASSERT_TRUE(answer.has_value()) << txid;
    EXPECT_EQ(answer->type(), ChaincodeMessage::COMPLETED);
    EXPECT_EQ(answer->payload(), "\x08\xC8\x01\x1A\x1A" + kInitPayload);
  }
}

TEST_F(VantrelProcessTest, UndecodableInputIsAnsweredAsError) {
  StartVantrel();
  for (auto type : {ChaincodeMessage::INIT, ChaincodeMessage::TRANSACTION}) {
    // 0A 05 announces a field of five bytes, but only two follow, so decoding fails. "ab" is a
    // separate literal because "\x05ab" would be taken as a single hex escape.
    auto answer =
        peer().CallWith(MakeMessage(type, "tx-input", "\x0A\x05"s + "ab"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->type(), ChaincodeMessage::ERROR);
    EXPECT_EQ(answer->txid(), "tx-input");
    EXPECT_EQ(answer->payload(), kDecodeText);
  }
  const std::string err = EndAndWait().err;
  EXPECT_NE(err.find("[tx-input] Incorrect payload format. Sending ERROR"),
            std::string::npos)
      << err;
}

// The header goes in as raw bytes, so a proposal that decodes well can carry a header that
// doesn't.
protos::SignedProposal ProposalWithHeader(const std::string& header) {
  protos::Proposal proposal;
  proposal.set_header(header);
  protos::SignedProposal signed_proposal;
  signed_proposal.set_proposal_bytes(proposal.SerializeAsString());
  return signed_proposal;
}

// Each failing case breaks one layer further in: the Proposal, its Header, then the ChannelHeader
// inside. The failure text names the layer, which shows how far reading got.
TEST_F(VantrelProcessTest, SignedProposalIsReadBeforeTheCall) {
  StartVantrel();
  struct Case {
    protos::SignedProposal proposal;
    ChaincodeMessage::Type answer_type;
    std::string payload;
  };
  protos::SignedProposal undecodable;
  // A lone 0xFF can't be decoded: its high bit promises another byte of the field tag, and none
  // comes.
  undecodable.set_proposal_bytes("\xFF");
  common::Header bad_channel_header;
  bad_channel_header.set_channel_header("\xFF");
  common::SignatureHeader signature;
  signature.set_creator("creator");
  signature.set_nonce("nonce");
  // The channel header stays unset, which still decodes because empty bytes are a valid message
  // with default fields.
  common::Header good_header;
  good_header.set_signature_header(signature.SerializeAsString());
  const Case cases[] = {
      {undecodable, ChaincodeMessage::ERROR,
       "failed extracting signedProposal from signed signedProposal: error "
       "unmarshaling Proposal: " +
           kDecodeText},
      {ProposalWithHeader("\xFF"), ChaincodeMessage::ERROR,
       "failed extracting signedProposal fields: error unmarshaling Header: " +
           kDecodeText},
      {ProposalWithHeader(bad_channel_header.SerializeAsString()),
       ChaincodeMessage::ERROR,
       "failed computing binding from signedProposal: error unmarshaling "
       "ChannelHeader: " +
           kDecodeText},
      {ProposalWithHeader(good_header.SerializeAsString()),
       ChaincodeMessage::COMPLETED, "\x08\xC8\x01\x1A\x02ok"},
  };
  for (auto type : {ChaincodeMessage::INIT, ChaincodeMessage::TRANSACTION}) {
    for (const Case& c : cases) {
      // The arguments are valid in every case, so an ERROR can come only from the proposal.
      ChaincodeMessage call =
          MakeCall(type, "tx-proposal", {"testCheck", "ok"});
      *call.mutable_proposal() = c.proposal;
      auto answer = peer().CallWith(call);
      ASSERT_TRUE(answer.has_value());
      EXPECT_EQ(answer->type(), c.answer_type);
      // INIT ignores its arguments, so its success payload is the fixed text and not the "ok" in
      // the table, which holds for TRANSACTION.
      if (type == ChaincodeMessage::INIT &&
          c.answer_type != ChaincodeMessage::ERROR) {
        EXPECT_EQ(answer->payload(), "\x08\xC8\x01\x1A\x1A" + kInitPayload);
      } else {
        EXPECT_EQ(answer->payload(), c.payload);
      }
    }
  }
}

// Sends the same keepalive in each of the three handler states. The handshake is done by hand
// because an automatic one would leave no chance to send anything in the first two.
TEST_F(VantrelProcessTest, KeepaliveIsEchoedBeforeAndAfterReady) {
  emulator::Options options;
  options.auto_handshake = false;
  StartVantrel(options);
  auto registration = peer().Receive();
  ASSERT_TRUE(registration.has_value());
  EXPECT_EQ(registration->type(), ChaincodeMessage::REGISTER);
  const ChaincodeMessage keepalive =
      MakeMessage(ChaincodeMessage::KEEPALIVE, "ka-1", "ping");
  ASSERT_TRUE(peer().Send(keepalive));  // in "created"
  auto echo = peer().Receive();
  ASSERT_TRUE(echo.has_value());
  // Comparing the serialized forms covers the whole message, so txid and payload must come back
  // unchanged.
  EXPECT_EQ(echo->SerializeAsString(), keepalive.SerializeAsString());
  ASSERT_TRUE(peer().Send(MakeMessage(ChaincodeMessage::REGISTERED, "")));
  ASSERT_TRUE(peer().Send(keepalive));  // in "established"
  ASSERT_TRUE(peer().Receive().has_value());
  ASSERT_TRUE(peer().Send(MakeMessage(ChaincodeMessage::READY, "")));
  ASSERT_TRUE(peer().Send(keepalive));  // in "ready"
  echo = peer().Receive();
  ASSERT_TRUE(echo.has_value());
  EXPECT_EQ(echo->type(), ChaincodeMessage::KEEPALIVE);
  // A normal call at the end shows that the keepalives did not disturb the state.
  EXPECT_EQ(
      MustCall(ChaincodeMessage::TRANSACTION, "tx-after", {"testCheck", "x"})
          .payload(),
      "\x08\xC8\x01\x1A\x01x");
}

TEST_F(VantrelProcessTest, EndOfStreamEndsServing) {
  StartVantrel();
  emulator::ProcessResult result = EndAndWait();
  EXPECT_EQ(result.out,
            kLinePrefix + "received EOF, ending chaincode stream: EOF");
  EXPECT_EQ(result.exit_status, 0);
}

TEST_F(VantrelProcessTest, FailedStreamEndsServingWithRpcText) {
  StartVantrel();
  // 14 is the gRPC status code for unavailable, which appears by name in the expected text.
  // Failing the stream already ends serving, so the test waits directly and does not call
  // EndAndWait.
  peer().FailStream(14, "peer went away");
  emulator::ProcessResult result = run_->Wait();
  EXPECT_EQ(result.out,
            kLinePrefix +
                "receive failed: rpc error: code = Unavailable desc = peer "
                "went away");
  EXPECT_EQ(result.exit_status, 0);
}

// A RESPONSE without a waiting request is fatal: the handler reports it to the peer as an ERROR
// and then stops serving with the same cause. The ERROR carries the full txid, while the text
// shortens it to its first eight characters, "orphan-r".
TEST_F(VantrelProcessTest, ResponseNobodyWaitsForEndsServing) {
  StartVantrel();
  ASSERT_TRUE(peer().Send(
      MakeMessage(ChaincodeMessage::RESPONSE, "orphan-response-1", "x")));
  auto error = peer().Receive();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->type(), ChaincodeMessage::ERROR);
  EXPECT_EQ(error->txid(), "orphan-response-1");
  EXPECT_EQ(error->payload(), "[orphan-r] sendChannel does not exist");
  emulator::ProcessResult result = run_->Wait();
  EXPECT_EQ(result.out, kLinePrefix +
                            "error handling message: [orphan-r] sendChannel "
                            "does not exist");
  EXPECT_EQ(result.exit_status, 0);
}

// Unlike a stray RESPONSE, a stray ERROR is neither answered nor fatal. The later call proves that
// serving goes on, and the empty queue that no reply to the ERROR was sent.
TEST_F(VantrelProcessTest, ErrorNobodyWaitsForIsDropped) {
  StartVantrel();
  ASSERT_TRUE(
      peer().Send(MakeMessage(ChaincodeMessage::ERROR, "orphan-error", "x")));
  ChaincodeMessage answer =
      MustCall(ChaincodeMessage::TRANSACTION, "tx-later", {"testCheck", "y"});
  EXPECT_EQ(answer.payload(), "\x08\xC8\x01\x1A\x01y");
  EXPECT_TRUE(peer().Pending().empty());
}

struct UnhandledCase {
  const char* name;
  int received_before;  // 0: nothing, 1: REGISTERED, 2: REGISTERED and READY
  // An int and not the enum type, so that a row can hold 99, a value without a name.
  int type;
  std::string payload;
  // Expected twice: as the payload of the ERROR sent to the peer and, behind the prefix, on
  // standard output.
  std::string cause;
};

class UnhandledMessageTest
    : public VantrelProcessTest,
      public ::testing::WithParamInterface<UnhandledCase> {};

TEST_P(UnhandledMessageTest, SendsErrorAndEndsServing) {
  const UnhandledCase& c = GetParam();
  emulator::Options options;
  options.auto_handshake = false;
  StartVantrel(options);
  // REGISTER has to be taken off the queue here, or the Receive below would return it in place of
  // the ERROR.
  ASSERT_TRUE(peer().Receive().has_value());  // REGISTER
  // The steps build on each other: 0 leaves the handler in "created", 1 brings it to "established"
  // and 2 runs both sends to reach "ready".
  if (c.received_before >= 1) {
    ASSERT_TRUE(peer().Send(MakeMessage(ChaincodeMessage::REGISTERED, "")));
  }
  if (c.received_before >= 2) {
    ASSERT_TRUE(peer().Send(MakeMessage(ChaincodeMessage::READY, "")));
  }
  ChaincodeMessage message =
      MakeMessage(static_cast<ChaincodeMessage::Type>(c.type),
                  "unhandled-txid-1", c.payload);
  ASSERT_TRUE(peer().Send(message));
  auto error = peer().Receive();
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->type(), ChaincodeMessage::ERROR);
  EXPECT_EQ(error->txid(), "unhandled-txid-1");
  EXPECT_EQ(error->payload(), c.cause);
  emulator::ProcessResult result = run_->Wait();
  EXPECT_EQ(result.out, kLinePrefix + "error handling message: " + c.cause);
  EXPECT_EQ(result.exit_status, 0);
}

// Builds the expected text with the full txid, not shortened as in the text for a stray RESPONSE.
// Size is the payload's length in bytes, so "xyz" gives "payload size (3)".
std::string Cause(const std::string& type, int size, const std::string& state) {
  return "[unhandled-txid-1] Chaincode handler cannot handle message (" + type +
         ") with payload size (" + std::to_string(size) +
         ") while in state: " + state;
}

// A well-formed input, so the INIT in the first row is refused for its state alone.
const std::string kInitInput = emulator::EncodeInput({"a", "b"});

// The rows cover messages that come too early, a repeated REGISTERED, a request type that the
// handler does not accept from the peer, and a type without a name, which the text shows as its
// number.
INSTANTIATE_TEST_SUITE_P(
    Rows, UnhandledMessageTest,
    ::testing::Values(
        UnhandledCase{
            "init_before_ready", 1, ChaincodeMessage::INIT, kInitInput,
            Cause("INIT", static_cast<int>(kInitInput.size()), "established")},
        UnhandledCase{"ready_before_registered", 0, ChaincodeMessage::READY, "",
                      Cause("READY", 0, "created")},
        UnhandledCase{"transaction_in_created", 0,
                      ChaincodeMessage::TRANSACTION, "xyz",
                      Cause("TRANSACTION", 3, "created")},
        UnhandledCase{"registered_twice", 1, ChaincodeMessage::REGISTERED, "",
                      Cause("REGISTERED", 0, "established")},
        UnhandledCase{"registered_when_ready", 2, ChaincodeMessage::REGISTERED,
                      "", Cause("REGISTERED", 0, "ready")},
        UnhandledCase{"state_request_when_ready", 2,
                      ChaincodeMessage::GET_STATE, "k",
                      Cause("GET_STATE", 1, "ready")},
        UnhandledCase{"unnamed_type", 2, 99, "pp", Cause("99", 2, "ready")}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// No emulator is started here. The expected cause is the expired deadline and not a single refused
// connection, so the test lasts as long as the binary keeps trying to connect.
TEST(VantrelStartTest, NoPeerListeningFailsAfterConnectDeadline) {
  emulator::ChaincodeProcess process(
      emulator::ChaincodeBinary(), {"-peer.address=127.0.0.1:1"},
      {std::string("CORE_CHAINCODE_ID_NAME=") + kChaincodeName});
  emulator::ProcessResult result = process.Wait();
  EXPECT_EQ(result.out,
            kLinePrefix +
                "error trying to connect to local peer: context deadline "
                "exceeded");
  EXPECT_EQ(result.exit_status, 0);
}

// With standard output closed, the final line has nowhere to go, so only the answer and the exit
// status are checked.
TEST(VantrelStartTest, ClosedStandardOutputChangesNothing) {
  emulator::PeerEmulator peer;
  emulator::ChaincodeProcess process(
      emulator::ChaincodeBinary(), {"-peer.address=" + peer.address()},
      {std::string("CORE_CHAINCODE_ID_NAME=") + kChaincodeName},
      emulator::StdoutMode::kClosed);
  ASSERT_TRUE(peer.WaitUntilReady());
  auto answer =
      peer.Call(ChaincodeMessage::TRANSACTION, "tx-closed", {"testCheck", "x"});
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->type(), ChaincodeMessage::COMPLETED);
  peer.EndStream();
  EXPECT_EQ(process.Wait().exit_status, 0);
}

// The name is a string field, so encoding the registration fails and nothing is sent to the peer.
TEST(VantrelStartTest, NonUtf8ChaincodeNameIsNotRegistered) {
  ChaincodeRun run(emulator::ChaincodeBinary(), {},
                   {"CORE_CHAINCODE_ID_NAME=bad\xFF:1"});
  emulator::ProcessResult result = run.Wait();
  EXPECT_EQ(result.out,
            kLinePrefix +
                "error marshalling chaincodeID during chaincode registration: "
                "proto: field \"protos.ChaincodeID.Name\" contains invalid "
                "UTF-8");
  EXPECT_EQ(result.exit_status, 0);
  // Checked after the process has exited, when no registration can still be on its way from it, so
  // a short wait is enough.
  EXPECT_FALSE(run.peer().WaitForRegister(std::chrono::milliseconds(100)));
}

}  // namespace
}  // namespace shim_test
