/*
 * Stores chip uses under a composite key of lno and chip serial number, and lists the uses of one
 * lno by scanning with the lno alone. Adding goes through WriteRecord and its slot table, while
 * the listing walks the scan itself. Both sides share one object type, and the lno must stay the
 * first key part, or the partial key would no longer match.
 */
#include "vantrel_chain/chip_use.h"

#include <string>
#include <utility>

#include "vantrel_chain/business.h"
#include "vantrel_chain/record_write.h"
#include "vantrel_chain/records.h"

namespace vantrel {
namespace {

constexpr std::string_view kUsedObjectType = "used_key";

Result<std::string> usedCompositeKey(const ChipUsedDto& use, shim::Stub& stub) {
  return stub.CreateCompositeKey(kUsedObjectType, {use.Lno, use.ChipSno});
}

// The key check covers Lno alone; ChipSno enters the key as decoded. Forming this key can fail,
// hence the prefix for that error.
constexpr WriteSlots<ChipUsedDto> kUseWrite{
    .count_message = "add used info expected 1 parameters! ",
    .decode_format = "Unmarshal used info fail,err %s ",
    .key_check = [](const ChipUsedDto& use) { return !IsBlank(use.Lno); },
    .check_message = kBlankLno,
    .key = usedCompositeKey,
    .key_error_prefix = "create used info composite key err: ",
    .write_prefix = "put used info err: ",
    .name_field = &ChipUsedDto::ChipSno,
    .success_suffix = " used info successful!",
};

constexpr std::string_view kListCount =
    "search used info expected 1 parameters! ";
constexpr std::string_view kListBlank = "search key lno can not is null";
constexpr std::string_view kListNextFail =
    "iterator query next used info err: ";

}  // namespace

shim::Response AddUseInfo(const Args& args, shim::Stub& stub) {
  return WriteRecord(kUseWrite, args, stub);
}

Result<std::vector<std::string>> SearchUseds(const Args& args,
                                             shim::Stub& stub) {
  if (args.empty()) return Fail(std::string(kListCount));
  // Only the first argument counts and further ones are ignored, unlike ReadRecord, which insists
  // on exactly one.
  const std::string& lno = args.front();
  if (IsBlank(lno)) return Fail(std::string(kListBlank));
  auto scan = stub.GetStateByPartialCompositeKey(kUsedObjectType, {lno});
  if (!scan) return Fail(std::move(scan).error());
  std::vector<std::string> useds;
  while ((*scan)->HasNext()) {
    auto entry = (*scan)->Next();
    // One failed step fails the whole listing; the values gathered so far are dropped.
    if (!entry) return Fail(std::string(kListNextFail) + entry.error());
    useds.push_back(std::move(entry->value));
  }
  return useds;
}

}  // namespace vantrel
