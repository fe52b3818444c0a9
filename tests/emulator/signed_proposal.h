// Signed proposals as a peer attaches them to INIT and TRANSACTION messages,
// built from their parts, and the binding a chaincode should compute for
// them.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "proposal.pb.h"

namespace emulator {

struct ProposalParts {
  std::string creator;
  std::string nonce;
  std::uint64_t epoch = 0;
  std::map<std::string, std::string> transient;
  std::string channel_id = "testchannel";
  std::string txid;
  std::string input;  // ChaincodeProposalPayload.input
  std::string signature;
};

// The SignedProposal whose proposal_bytes encode a Proposal holding these
// parts (header with channel and signature headers, payload with the input
// and the transient map).
protos::SignedProposal MakeSignedProposal(const ProposalParts& parts);

// SHA-256 over the nonce, the creator and the epoch as 8 bytes
// little-endian: the binding of such a proposal, as raw bytes.
std::string ExpectedBinding(const ProposalParts& parts);

}  // namespace emulator
