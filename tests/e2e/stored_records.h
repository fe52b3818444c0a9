// Stored values of the record kinds as the contract writes them, for the
// tests that load the emulated world state directly and read the transfer
// list back. Arguments are already in JSON text form (escapes applied).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace e2e {

using Entry = std::pair<std::string, std::string>;

std::string InvoiceKey(const std::string& invoice_no);
std::string BusinessKey(const std::string& lno);

// An invoice holding only its number and lno.
std::string StoredInvoice(const std::string& invoice_no_json,
                          const std::string& lno_json);
// A business record holding only its lno.
std::string StoredBusiness(const std::string& lno_json);
// A chip use holding its lno, serial number and product number.
std::string StoredUse(const std::string& lno_json,
                      const std::string& chip_sno_json,
                      const std::string& product_no_json = "");

// The transfer-list answer: the invoice and business objects and the chip-use
// members, each member a (name in JSON form, chip-use object) pair given in
// the order the answer must hold them.
std::string TransferAnswer(const std::string& invoice,
                           const std::string& business,
                           const std::vector<Entry>& members);

}  // namespace e2e
