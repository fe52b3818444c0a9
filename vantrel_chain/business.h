// Business records: one BizInfoDto with its chip packings per lno, stored
// whole by "addBusinessInfo" and "updateBusinessInfo", read back by the
// transfer-list query.
#pragma once

#include <string>

#include "shim/response.h"
#include "shim/stub.h"
#include "vantrel/result.h"
#include "vantrel_chain/args.h"

namespace vantrel {

// A blank lno is refused with this text by business records and chip uses.
inline constexpr std::string_view kBlankLno =
    "business info Lno can not is null";

shim::Response AddBusinessInfo(const Args& args, shim::Stub& stub);

// The stored bytes of the business record named by the one text in args.
Result<std::string> SearchBusinessInfoByLno(const Args& args, shim::Stub& stub);

}  // namespace vantrel
