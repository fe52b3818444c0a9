/*
 * Stores company records through WriteRecord, with a slot table that supplies the texts, the id
 * check and the key. Adding and updating both end up here.
 */
#include "vantrel_chain/company.h"

#include <string>

#include "vantrel_chain/record_write.h"
#include "vantrel_chain/records.h"

namespace vantrel {
namespace {

// The id is written in decimal, so id 7 gives company_key_7.
Result<std::string> companyKey(const CompanyInfo& company, shim::Stub&) {
  return "company_key_" + std::to_string(company.Id);
}

// Zero is refused because it is the value a fresh record starts with, so it cannot stand for a
// real id.
constexpr WriteSlots<CompanyInfo> kCompanyWrite{
    .count_message = "add company info expected 1 parameters! ",
    .decode_format = "Unmarshal CompanyInfo fail,err %s ",
    .key_check = [](const CompanyInfo& company) { return company.Id != 0; },
    .check_message = "company info id can not is zero",
    .key = companyKey,
    .key_error_prefix = "",
    .write_prefix = "put company info err: ",
    .name_field = &CompanyInfo::Cname,
    .success_suffix = " company info successful!",
};

}  // namespace

shim::Response AddCompanyInfo(const Args& args, shim::Stub& stub) {
  return WriteRecord(kCompanyWrite, args, stub);
}

}  // namespace vantrel
