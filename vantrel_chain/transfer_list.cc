/*
 * Answers a transfer-list query by chaining three lookups: the invoice comes first because its
 * decoded Lno keys both the business record and the uses. The first lookup or decode to fail ends
 * the query with that error, so no partial list is returned. The sizes of the stored JSON are
 * summed along the way to reserve the answer's buffer before the joined list is written.
 */
#include "vantrel_chain/transfer_list.h"

#include <string>
#include <utility>
#include <vector>

#include "json/json.h"
#include "vantrel_chain/business.h"
#include "vantrel_chain/chip_use.h"
#include "vantrel_chain/format.h"
#include "vantrel_chain/invoice.h"
#include "vantrel_chain/records.h"

namespace vantrel {
namespace {

constexpr std::string_view kBusinessDecodeFormat =
    "Unmarshal business info fail,err %s ";
constexpr std::string_view kUseDecodeFormat =
    "Unmarshal used info fail,err %s ";
constexpr std::string_view kMarshalFail = "marshal transferList err ";

// Room for the members and punctuation the answer adds around the records.
constexpr size_t kAnswerFrame = 64;
constexpr size_t kMemberFrame = 4;

template <json::RecordType R>
Result<R> Decode(std::string_view bytes, std::string_view format) {
  R record{};
  if (auto read = json::Read(bytes, record); !read) {
    return Fail(Format(format, {read.error()}));
  }
  return record;
}

// Decodes the listed uses into the map under their own serial numbers, a
// later use replacing an earlier one. Each listed value is let go once
// decoded, so the listing and the map are not both held whole.
Result<void> CollectUses(std::vector<std::string>& useds,
                         std::map<std::string, ChipUsedDto>& uses,
                         size_t& answer_size) {
  for (std::string& value : useds) {
    auto use = Decode<ChipUsedDto>(value, kUseDecodeFormat);
    if (!use) return Fail(std::move(use).error());
    // Tallied before the value is released below; a 200-byte value with a 10-character serial adds
    // 200 + 10 + 4 = 214.
    answer_size += value.size() + use->ChipSno.size() + kMemberFrame;
    // Swapping with a temporary gives up the buffer, where clear() could keep its capacity.
    std::string().swap(value);
    // The key is a copy, since the record moved into the map must keep its own ChipSno.
    std::string sno = use->ChipSno;
    uses.insert_or_assign(std::move(sno), std::move(*use));
  }
  return {};
}

}  // namespace

shim::Response SearchTransferListByInvoiceNo(const Args& args,
                                             shim::Stub& stub) {
  auto invoice_bytes = SearchInvoiceInfoByNo(args, stub);
  if (!invoice_bytes) return shim::Error(std::move(invoice_bytes).error());
  auto invoice = Decode<InvoiceInfoDto>(*invoice_bytes, kInvoiceDecodeFormat);
  if (!invoice) return shim::Error(std::move(invoice).error());

  auto business_bytes = SearchBusinessInfoByLno({invoice->Lno}, stub);
  if (!business_bytes) return shim::Error(std::move(business_bytes).error());
  auto business = Decode<BizInfoDto>(*business_bytes, kBusinessDecodeFormat);
  if (!business) return shim::Error(std::move(business).error());

  auto useds = SearchUseds({invoice->Lno}, stub);
  if (!useds) return shim::Error(std::move(useds).error());

  // Only a reservation: uses that are later replaced still count, and the string grows if the
  // estimate falls short.
  size_t answer_size =
      kAnswerFrame + invoice_bytes->size() + business_bytes->size();
  TransferList list;
  if (auto collected = CollectUses(*useds, list.ChipUsedDtoS, answer_size);
      !collected) {
    return shim::Error(std::move(collected).error());
  }
  std::vector<std::string>().swap(*useds);
  // Moved only now, because both lookups above needed invoice->Lno.
  list.InvoiceInfo = std::move(*invoice);
  list.BussinessInfo = std::move(*business);

  std::string answer;
  answer.reserve(answer_size);
  if (auto written = json::Write(list, answer); !written) {
    return shim::Error(std::string(kMarshalFail) + written.error());
  }
  return shim::Success(std::move(answer));
}

}  // namespace vantrel
