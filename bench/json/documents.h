// The benchmark documents: an invoice, a business record with 100 chip
// packings and a transfer list with 1,000 chip uses, as the contract writes
// them. The Go comparison reads the same bytes from files.
#pragma once

#include <string>

#include "vantrel_chain/records.h"

namespace bench_json {

vantrel::InvoiceInfoDto SampleInvoice();
vantrel::BizInfoDto SampleBusiness(int packings);
vantrel::TransferList SampleTransferList(int chip_uses);

struct Document {
  const char* name;
  std::string bytes;
};

// invoice, business (100 packings), transfer_list (1,000 chip uses).
const Document* Documents();
constexpr int kDocumentCount = 3;

}  // namespace bench_json
