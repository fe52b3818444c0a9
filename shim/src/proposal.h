// Reading the signed proposal a call carries: the proposal, then its creator
// and transient data, then its binding (SHA-256 over nonce, creator and the
// epoch as 8 bytes little-endian).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "proposal.pb.h"
#include "shim/result.h"

namespace shim {

struct ProposalParts {
  protos::Proposal proposal;
  std::string creator;
  std::map<std::string, std::string> transient;
  std::string binding;
};

Result<ProposalParts> ReadSignedProposal(
    const protos::SignedProposal& signed_proposal);

// The 32 bytes of the binding.
Result<std::string> ComputeBinding(std::string_view nonce,
                                   std::string_view creator, uint64_t epoch);

}  // namespace shim
