// Building signed proposals for tests.
#include "signed_proposal.h"

#include <openssl/sha.h>

#include "common.pb.h"
#include "proposal.pb.h"

namespace emulator {

namespace {

// Builds a proposal from the inside out: each nested message is serialized to bytes before the one
// around it stores them, so a reader has to parse it layer by layer. MakeSignedProposal joins the
// header and payload bytes in a Proposal and wraps that, copying the signature from the parts as
// it is. ExpectedBinding works from the same parts but hashes them directly, without going through
// the encoded proposal.
std::string EncodeHeader(const ProposalParts& parts) {
  common::ChannelHeader channel;
  channel.set_type(3);  // an endorser transaction
  channel.set_channel_id(parts.channel_id);
  channel.set_tx_id(parts.txid);
  channel.set_epoch(parts.epoch);
  common::SignatureHeader signature;
  signature.set_creator(parts.creator);
  signature.set_nonce(parts.nonce);
  common::Header header;
  header.set_channel_header(channel.SerializeAsString());
  header.set_signature_header(signature.SerializeAsString());
  return header.SerializeAsString();
}

std::string EncodePayload(const ProposalParts& parts) {
  protos::ChaincodeProposalPayload payload;
  payload.set_input(parts.input);
  for (const auto& [key, value] : parts.transient) {
    (*payload.mutable_transientmap())[key] = value;
  }
  return payload.SerializeAsString();
}

}  // namespace

protos::SignedProposal MakeSignedProposal(const ProposalParts& parts) {
  protos::Proposal proposal;
  proposal.set_header(EncodeHeader(parts));
  proposal.set_payload(EncodePayload(parts));
  protos::SignedProposal signed_proposal;
  signed_proposal.set_proposal_bytes(proposal.SerializeAsString());
  signed_proposal.set_signature(parts.signature);
  return signed_proposal;
}

std::string ExpectedBinding(const ProposalParts& parts) {
  std::string data = parts.nonce + parts.creator;
  // Lowest byte first, whatever the host's own byte order: 0x0102030405060708 appends 08, 07 and
  // so on down to 01. An epoch of 0 still adds eight zero bytes.
  for (int i = 0; i < 8; ++i) {
    data.push_back(static_cast<char>((parts.epoch >> (8 * i)) & 0xff));
  }
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
         digest);
  // The length is passed because a digest may contain zero bytes.
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

}  // namespace emulator
