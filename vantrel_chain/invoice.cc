/*
 * Writes and reads invoice records by handing two constant slot tables to WriteRecord and
 * ReadRecord. Invoices are keyed by their number, not by their id or lno.
 */
#include "vantrel_chain/invoice.h"

#include <string>

#include "vantrel_chain/record_read.h"
#include "vantrel_chain/record_write.h"
#include "vantrel_chain/records.h"

namespace vantrel {
namespace {

// Both the write key and the read slots start with this, so number N1 is stored and found under
// invoice_info_dto_N1.
constexpr std::string_view kInvoicePrefix = "invoice_info_dto_";

Result<std::string> invoiceKey(const InvoiceInfoDto& invoice, shim::Stub&) {
  return std::string(kInvoicePrefix) + invoice.InvoiceNo;
}

constexpr WriteSlots<InvoiceInfoDto> kInvoiceWrite{
    .count_message = "add invoice info expected 1 parameters! ",
    .decode_format = kInvoiceDecodeFormat,
    .key_check =
        [](const InvoiceInfoDto& invoice) {
          // Runs before the key is formed; without it an invoice lacking a number would be stored
          // under the bare prefix.
          return !IsBlank(invoice.InvoiceNo);
        },
    .check_message = "invoice info InvoiceNo can not is null",
    .key = invoiceKey,
    .key_error_prefix = "",
    .write_prefix = "put invoice info err: ",
    .name_field = &InvoiceInfoDto::InvoiceNo,
    .success_suffix = " invoice info successful!",
};

constexpr ReadSlots kInvoiceRead{
    .count_message = "search invoice info expected 1 parameters! ",
    .key_prefix = kInvoicePrefix,
};

}  // namespace

shim::Response AddInvoiceInfo(const Args& args, shim::Stub& stub) {
  return WriteRecord(kInvoiceWrite, args, stub);
}

Result<std::string> SearchInvoiceInfoByNo(const Args& args, shim::Stub& stub) {
  return ReadRecord(kInvoiceRead, args, stub);
}

}  // namespace vantrel
