// A range scan over the world state: GET_STATE_BY_RANGE for the first batch,
// QUERY_STATE_NEXT with the batch's id for each further one. One batch is
// held at a time.
#pragma once

#include <memory>
#include <string>

#include "peer_link.h"
#include "shim/stub.h"

namespace shim {

struct RangeRequest {
  std::string channel_id;
  std::string txid;
  std::string start_key;
  std::string end_key;
};

// Sends the range request and takes its first batch.
Result<std::unique_ptr<StateIterator>> StartRangeScan(
    const RangeRequest& request, std::shared_ptr<PeerLink> link);

}  // namespace shim
