// Company records: one CompanyInfo per company id, stored whole by
// "addCompanyInfo" and "updateCompanyInfo". They are written, never read.
#pragma once

#include "shim/response.h"
#include "shim/stub.h"
#include "vantrel_chain/args.h"

namespace vantrel {

shim::Response AddCompanyInfo(const Args& args, shim::Stub& stub);

}  // namespace vantrel
