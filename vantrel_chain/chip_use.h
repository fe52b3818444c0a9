// Chip-use records: one ChipUsedDto per (lno, chip serial number), stored
// under a composite key by "addUseInfo" and listed per lno for the
// transfer-list query.
#pragma once

#include <string>
#include <vector>

#include "shim/response.h"
#include "shim/stub.h"
#include "vantrel/result.h"
#include "vantrel_chain/args.h"

namespace vantrel {

shim::Response AddUseInfo(const Args& args, shim::Stub& stub);

// The stored values of every chip use of the lno args holds first, in the
// order the scan yields them; possibly none.
Result<std::vector<std::string>> SearchUseds(const Args& args,
                                             shim::Stub& stub);

}  // namespace vantrel
