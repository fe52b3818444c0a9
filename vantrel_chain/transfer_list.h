// The transfer-list query behind "searchTransferList": an invoice, the
// business record its lno names and every chip use under that lno, joined
// into one JSON answer.
#pragma once

#include "shim/response.h"
#include "shim/stub.h"
#include "vantrel_chain/args.h"

namespace vantrel {

shim::Response SearchTransferListByInvoiceNo(const Args& args,
                                             shim::Stub& stub);

}  // namespace vantrel
