// Invoice records: one InvoiceInfoDto per invoice number, stored whole by
// "addInvoiceInfo" and "updateInvoiceInfo", read back by the transfer-list
// query.
#pragma once

#include <string>

#include "shim/response.h"
#include "shim/stub.h"
#include "vantrel/result.h"
#include "vantrel_chain/args.h"

namespace vantrel {

inline constexpr std::string_view kInvoiceDecodeFormat =
    "Unmarshal invoice info fail,err %s ";

shim::Response AddInvoiceInfo(const Args& args, shim::Stub& stub);

// The stored bytes of the invoice named by the one text in args.
Result<std::string> SearchInvoiceInfoByNo(const Args& args, shim::Stub& stub);

}  // namespace vantrel
