// The stub the host library hands to each INIT or TRANSACTION call: the
// call's arguments, and state requests carried to the peer on the call's
// channel id and transaction id.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chaincode.pb.h"
#include "peer_link.h"
#include "proposal.h"
#include "shim/stub.h"

namespace shim {

// What a call is prepared from.
struct CallInput {
  std::string channel_id;
  std::string txid;
  protos::ChaincodeInput input;
  std::optional<ProposalParts> proposal;
};

class HostStub : public Stub {
 public:
  HostStub(CallInput call, std::shared_ptr<PeerLink> link);

  std::pair<std::string, std::vector<std::string>> GetFunctionAndParameters()
      const override;
  Result<std::optional<std::string>> GetState(std::string_view key) override;
  Result<void> PutState(std::string_view key, std::string_view value) override;
  Result<std::string> CreateCompositeKey(
      std::string_view object_type,
      const std::vector<std::string>& attributes) override;
  Result<std::unique_ptr<StateIterator>> GetStateByPartialCompositeKey(
      std::string_view object_type,
      const std::vector<std::string>& attributes) override;

 private:
  protos::ChaincodeMessage Request(protos::ChaincodeMessage::Type type,
                                   std::string payload) const;

  CallInput call_;
  std::shared_ptr<PeerLink> link_;
};

}  // namespace shim
