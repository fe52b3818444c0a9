// Signed proposals built for tests decode back into their parts, and the
// expected binding is the SHA-256 of nonce, creator and little-endian epoch.
#include "signed_proposal.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "common.pb.h"
#include "proposal.pb.h"

namespace emulator {
namespace {

// Both tests start from one fixed set of parts, so the same values go through the nested messages
// and into the digest. The first test parses from the outermost message inwards and asserts each
// parse, since the next layer is read from its bytes. The second compares the digest in hex, which
// keeps a failure readable.
ProposalParts Parts() {
  ProposalParts parts;
  parts.creator = "creator";
  parts.nonce = "nonce";
  // Eight different bytes, so a wrong byte order would change the digest.
  parts.epoch = 0x0102030405060708;
  // The explicit length keeps the leading zero byte; from the literal alone the string would be
  // empty.
  parts.transient = {{"k", std::string("\0v", 2)}};
  parts.txid = "tx1";
  parts.input = "input bytes";
  return parts;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  // Reading as unsigned char keeps 0xff at two digits, ff, instead of a sign-extended ffffffff.
  for (unsigned char c : bytes) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", c);
    out += two;
  }
  return out;
}

TEST(SignedProposal, DecodesIntoItsParts) {
  protos::SignedProposal signed_proposal = MakeSignedProposal(Parts());
  protos::Proposal proposal;
  ASSERT_TRUE(proposal.ParseFromString(signed_proposal.proposal_bytes()));
  common::Header header;
  ASSERT_TRUE(header.ParseFromString(proposal.header()));
  common::SignatureHeader signature;
  ASSERT_TRUE(signature.ParseFromString(header.signature_header()));
  EXPECT_EQ(signature.creator(), "creator");
  EXPECT_EQ(signature.nonce(), "nonce");
  common::ChannelHeader channel;
  ASSERT_TRUE(channel.ParseFromString(header.channel_header()));
  EXPECT_EQ(channel.epoch(), 0x0102030405060708u);
  EXPECT_EQ(channel.tx_id(), "tx1");
  protos::ChaincodeProposalPayload payload;
  ASSERT_TRUE(payload.ParseFromString(proposal.payload()));
  EXPECT_EQ(payload.input(), "input bytes");
  EXPECT_EQ(payload.transientmap().at("k"), std::string("\0v", 2));
}

TEST(SignedProposal, ExpectedBinding) {
  // The hashed data is 20 bytes: the 5 of the nonce, the 7 of the creator, then 08 down to 01.
  EXPECT_EQ(Hex(ExpectedBinding(Parts())),
            "3c01348c4deb38b0ebf927ec8ca1312af55b0ee41dd6bdd3a5b8123be8df0dd0");
}

}  // namespace
}  // namespace emulator
