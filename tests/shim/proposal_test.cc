// Reading a signed proposal: its three steps, their failure texts and the
// binding.
#include "proposal.h"

#include <gtest/gtest.h>

#include <string>

#include "common.pb.h"

namespace {

// Builds signed proposals layer by layer and checks what shim::ReadSignedProposal extracts or how
// it fails. ValidPieces supplies the encoded parts and Signed wraps them into header, proposal and
// signed proposal. Each failure case spoils one layer with kUndecodable, a lone byte that
// announces a longer varint and then ends, so protobuf decoding stops exactly there. The expected
// text then names the step and message that failed, followed by kDecodeText.
const std::string kUndecodable = "\xFF";
const std::string kDecodeText = "proto: cannot parse invalid wire-format data";

std::string Hex(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  // The unsigned type keeps bytes from 0x80 up from becoming negative indexes; 0xAF gives b >> 4 =
  // 10 and b & 0x0F = 15, hence "af".
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
  return out;
}

// The parts stay separately encoded so that a test can replace one with undecodable bytes while
// the others remain valid.
struct ProposalPieces {
  std::string channel_header;
  std::string signature_header;
  std::string payload;
};

ProposalPieces ValidPieces() {
  common::ChannelHeader channel;
  channel.set_channel_id("testchannel");
  channel.set_tx_id("tx1");
  // Eight different bytes make the byte order visible in the digest: little-endian hashing sees 08
  // first and 01 last.
  channel.set_epoch(0x0102030405060708ULL);
  common::SignatureHeader signature;
  signature.set_creator("creator");
  signature.set_nonce("nonce");
  protos::ChaincodeProposalPayload payload;
  (*payload.mutable_transientmap())["secret"] = "value";
  return {channel.SerializeAsString(), signature.SerializeAsString(),
          payload.SerializeAsString()};
}

// A non-null header_override replaces the whole encoded header, so the two header pieces are then
// ignored; the payload is used either way.
protos::SignedProposal Signed(const ProposalPieces& pieces,
                              const std::string* header_override = nullptr) {
  common::Header header;
  header.set_channel_header(pieces.channel_header);
  header.set_signature_header(pieces.signature_header);
  protos::Proposal proposal;
  proposal.set_header(header_override ? *header_override
                                      : header.SerializeAsString());
  proposal.set_payload(pieces.payload);
  protos::SignedProposal signed_proposal;
  signed_proposal.set_proposal_bytes(proposal.SerializeAsString());
  signed_proposal.set_signature("sig");
  return signed_proposal;
}

TEST(BindingTest, Sha256OverNonceCreatorAndLittleEndianEpoch) {
  auto binding =
      shim::ComputeBinding("nonce", "creator", 0x0102030405060708ULL);
  ASSERT_TRUE(binding.has_value());
  EXPECT_EQ(Hex(*binding),
            "3c01348c4deb38b0ebf927ec8ca1312af55b0ee41dd6bdd3a5b8123be8df0dd0");
  EXPECT_EQ(Hex(*shim::ComputeBinding("", "", 0)),
            "af5570f5a1810b7af78caf4bc70a660f0df51e42baf91d4de5b2328de0e83dfc");
}

// The digest equals the one in BindingTest because ValidPieces uses the same nonce, creator and
// epoch.
TEST(SignedProposalTest, YieldsCreatorTransientDataAndBinding) {
  auto parts = shim::ReadSignedProposal(Signed(ValidPieces()));
  ASSERT_TRUE(parts.has_value()) << parts.error();
  EXPECT_EQ(parts->creator, "creator");
  EXPECT_EQ(parts->transient.at("secret"), "value");
  EXPECT_EQ(Hex(parts->binding),
            "3c01348c4deb38b0ebf927ec8ca1312af55b0ee41dd6bdd3a5b8123be8df0dd0");
}

// Zero bytes are a valid encoding of a protobuf message with default fields, so no layer fails to
// decode.
TEST(SignedProposalTest, EmptySignedProposalReadsAsEmptyParts) {
  auto parts = shim::ReadSignedProposal(protos::SignedProposal());
  ASSERT_TRUE(parts.has_value()) << parts.error();
  EXPECT_EQ(parts->creator, "");
}

// The name becomes the test's suffix, so it must be unique and hold only letters, digits and
// underscores.
struct FailureCase {
  const char* name;
  protos::SignedProposal signed_proposal;
  std::string text;
};

class SignedProposalFailureTest : public ::testing::TestWithParam<FailureCase> {
};

TEST_P(SignedProposalFailureTest, FailsWithStepText) {
  auto parts = shim::ReadSignedProposal(GetParam().signed_proposal);
  ASSERT_FALSE(parts.has_value());
  EXPECT_EQ(parts.error(), GetParam().text);
}

FailureCase UndecodableProposal() {
  protos::SignedProposal signed_proposal;
  signed_proposal.set_proposal_bytes(kUndecodable);
  return {"proposal", signed_proposal,
          "failed extracting signedProposal from signed signedProposal: "
          "error unmarshaling Proposal: " +
              kDecodeText};
}

FailureCase UndecodableHeader() {
  return {"header", Signed(ValidPieces(), &kUndecodable),
          "failed extracting signedProposal fields: error unmarshaling "
          "Header: " +
              kDecodeText};
}

// The outer header still decodes, since it carries the signature header as plain bytes; the
// failure comes one level deeper.
FailureCase UndecodableSignatureHeader() {
  ProposalPieces pieces = ValidPieces();
  pieces.signature_header = kUndecodable;
  return {"signature_header", Signed(pieces),
          "failed extracting signedProposal fields: error unmarshaling "
          "SignatureHeader: " +
              kDecodeText};
}

FailureCase UndecodablePayload() {
  ProposalPieces pieces = ValidPieces();
  pieces.payload = kUndecodable;
  return {"payload", Signed(pieces),
          "failed extracting signedProposal fields: error unmarshaling "
          "ChaincodeProposalPayload: " +
              kDecodeText};
}

// The channel header is expected to fail in the binding step, not while the fields are extracted,
// so the earlier steps must pass over its bytes undecoded.
FailureCase UndecodableChannelHeader() {
  ProposalPieces pieces = ValidPieces();
  pieces.channel_header = kUndecodable;
  return {"channel_header", Signed(pieces),
          "failed computing binding from signedProposal: error unmarshaling "
          "ChannelHeader: " +
              kDecodeText};
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SignedProposalFailureTest,
    ::testing::Values(UndecodableProposal(), UndecodableHeader(),
                      UndecodableSignatureHeader(), UndecodablePayload(),
                      UndecodableChannelHeader()),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
