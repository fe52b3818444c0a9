/*
 * Writes and reads business records by handing two constant slot tables to the shared procedures
 * WriteRecord and ReadRecord. The tables supply the texts, the blank check and the key; the order
 * of the steps lies in those procedures.
 */
#include "vantrel_chain/business.h"

#include <string>

#include "vantrel_chain/record_read.h"
#include "vantrel_chain/record_write.h"
#include "vantrel_chain/records.h"

namespace vantrel {
namespace {

// Used by both the write key and the read slots, so that lno L1 is stored and looked up under
// biz_info_dto_key_L1. Changing it cuts off the records already stored.
constexpr std::string_view kBusinessPrefix = "biz_info_dto_key_";

Result<std::string> bizInfoKey(const BizInfoDto& business, shim::Stub&) {
  return std::string(kBusinessPrefix) + business.Lno;
}

constexpr WriteSlots<BizInfoDto> kBusinessWrite{
    .count_message = "add business info expected 1 parameters! ",
    .decode_format = "Unmarshal BizInfoDto fail,err %s ",
    .key_check =
        [](const BizInfoDto& business) { return !IsBlank(business.Lno); },
    .check_message = kBlankLno,
    .key = bizInfoKey,
    .key_error_prefix = "",
    .write_prefix = "put business info err: ",
    .name_field = &BizInfoDto::Lno,
    .success_suffix = " business info successful!",
};

constexpr ReadSlots kBusinessRead{
    .count_message = "search business info expected 1 parameters! ",
    .key_prefix = kBusinessPrefix,
};

}  // namespace

shim::Response AddBusinessInfo(const Args& args, shim::Stub& stub) {
  return WriteRecord(kBusinessWrite, args, stub);
}

Result<std::string> SearchBusinessInfoByLno(const Args& args,
                                            shim::Stub& stub) {
  return ReadRecord(kBusinessRead, args, stub);
}

}  // namespace vantrel
