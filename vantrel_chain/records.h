// The records the contract stores and answers, with their JSON field tables.
// Members stand in declaration order, which is also the order of the keys in
// every JSON document written for them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "json/fields.h"

namespace vantrel {

using TextList = std::optional<std::vector<std::string>>;

// Id alone forms the state key, and Cname is the name shown in the success answer. Two companies
// with the same Cname are therefore still separate records.
struct CompanyInfo {
  // A record whose Id is still 0 after decoding is refused.
  uint64_t Id = 0;
  std::string BusinessLicense;
  std::string Cname;
  std::string CmpanyAddress;
  std::string CompanyDesc;
  std::string CompanyType;
  std::string ContactPhone;
  std::string Contacts;
  std::string LegalPerson;
  int64_t Status = 0;
};

// InvoiceNo forms the state key and is also the name in the success answer. Id, Cid and Uid are
// plain data and are not checked on writing.
struct InvoiceInfoDto {
  uint64_t Id = 0;
  uint64_t Cid = 0;
  std::string Cname;
  uint64_t Uid = 0;
  std::string UserName;
  std::string IdNo;
  std::string Mobile;
  std::string InvoiceNo;
  std::string Lno;
  std::string BillingUnit;
  int64_t BillingType = 0;
  std::string ReceiveUnit;
  // A number here, whereas BizInfoDto holds its Amount as text; the two cannot be assigned to each
  // other.
  double Amount = 0;
  std::string Remark;
  int64_t InvoiceType = 0;
  // TextList is optional, so a list that is not there stays distinct from a list with no entries.
  // Test it before reading the elements.
  TextList ProductCodes;
  TextList LnoKeys;
  TextList ImageKeys;
  TextList FileKeys;
};

// Has no state key of its own: it is stored only inside the Chips of a business record, and
// changing one means writing that whole record again.
struct ChipPacking {
  std::string ChipSno;
  std::string PackInfo;
  uint64_t PackCount = 0;
};

// Lno forms the state key and is the name in the success answer. Id is not part of the key, so two
// records with different ids but the same Lno share one key.
struct BizInfoDto {
  uint64_t Id = 0;
  uint64_t Cid = 0;
  std::string Cname;
  uint64_t UserId = 0;
  std::string UserName;
  std::string IdNo;
  std::string Mobile;
  std::string Lno;
  std::string TradeDate;
  std::string TradeAddress;
  std::string Hospital;
  // Kept as text, so its digits and format are not altered by a conversion to floating point.
  std::string Amount;
  std::string Remark;
  std::string CreateTime;
  std::string UpdateTime;
  TextList ImageKeys;
  TextList FileKeys;
  // Optional like the text lists, but its elements are records and need their own field table.
  std::optional<std::vector<ChipPacking>> Chips;
};

// Lno and ChipSno together form the composite key, so one lno can have many uses but just one per
// serial number. The success answer names ChipSno.
struct ChipUsedDto {
  std::string Lno;
  std::string ChipSno;
  std::string ProductNo;
  uint64_t UserId = 0;
  std::string UsedTime;
  TextList ImageKeys;
  TextList FileKeys;
  TextList VideoKeys;
};

// The answer of the transfer-list query: an invoice, its business record and
// its chip uses keyed by serial number (written in ascending byte order).
struct TransferList {
  InvoiceInfoDto InvoiceInfo;
  BizInfoDto BussinessInfo;
  // A map holds one use per serial number. Its order depends on the keys and not on the order of
  // insertion, so the same uses give the same document.
  std::map<std::string, ChipUsedDto> ChipUsedDtoS;
};

}  // namespace vantrel

// The specializations stand outside namespace vantrel because a template may only be specialized
// in a namespace that encloses it. Each entry ties a JSON key to a member pointer; the keys are
// part of the stored documents, so they have to stay as spelled, cmpanyAddress included.
template <>
struct json::Record<vantrel::CompanyInfo> {
  using T = vantrel::CompanyInfo;
  static constexpr std::string_view name = "CompanyInfo";
  static constexpr auto fields =
      std::make_tuple(json::Field("id", &T::Id),
                      json::Field("businessLicense", &T::BusinessLicense),
                      json::Field("cname", &T::Cname),
                      json::Field("cmpanyAddress", &T::CmpanyAddress),
                      json::Field("companyDesc", &T::CompanyDesc),
                      json::Field("companyType", &T::CompanyType),
                      json::Field("contactPhone", &T::ContactPhone),
                      json::Field("contacts", &T::Contacts),
                      json::Field("legalPerson", &T::LegalPerson),
                      json::Field("status", &T::Status));
};

// The key ProductCodes begins with a capital, unlike the others in this table, and the user id is
// called uid here but userId in the business and chip-use tables.
template <>
struct json::Record<vantrel::InvoiceInfoDto> {
  using T = vantrel::InvoiceInfoDto;
  static constexpr std::string_view name = "InvoiceInfoDto";
  static constexpr auto fields = std::make_tuple(
      json::Field("id", &T::Id), json::Field("cid", &T::Cid),
      json::Field("cname", &T::Cname), json::Field("uid", &T::Uid),
      json::Field("userName", &T::UserName), json::Field("idNo", &T::IdNo),
      json::Field("mobile", &T::Mobile),
      json::Field("invoiceNo", &T::InvoiceNo), json::Field("lno", &T::Lno),
      json::Field("billingUnit", &T::BillingUnit),
      json::Field("billingType", &T::BillingType),
      json::Field("receiveUnit", &T::ReceiveUnit),
      json::Field("amount", &T::Amount), json::Field("remark", &T::Remark),
      json::Field("invoiceType", &T::InvoiceType),
      json::Field("ProductCodes", &T::ProductCodes),
      json::Field("lnoKeys", &T::LnoKeys),
      json::Field("imageKeys", &T::ImageKeys),
      json::Field("fileKeys", &T::FileKeys));
};

// Stands ahead of the table for BizInfoDto, whose chips hold this type. A specialization must be
// declared before the first use that would instantiate the general template.
template <>
struct json::Record<vantrel::ChipPacking> {
  using T = vantrel::ChipPacking;
  static constexpr std::string_view name = "ChipPacking";
  static constexpr auto fields =
      std::make_tuple(json::Field("chipSno", &T::ChipSno),
                      json::Field("packInfo", &T::PackInfo),
                      json::Field("packCount", &T::PackCount));
};

// A new member needs an entry here as well as in the struct, at the matching place, to keep key
// order and declaration order the same.
template <>
struct json::Record<vantrel::BizInfoDto> {
  using T = vantrel::BizInfoDto;
  static constexpr std::string_view name = "BizInfoDto";
  static constexpr auto fields = std::make_tuple(
      json::Field("id", &T::Id), json::Field("cid", &T::Cid),
      json::Field("cname", &T::Cname), json::Field("userId", &T::UserId),
      json::Field("userName", &T::UserName), json::Field("idNo", &T::IdNo),
      json::Field("mobile", &T::Mobile), json::Field("lno", &T::Lno),
      json::Field("tradeDate", &T::TradeDate),
      json::Field("tradeAddress", &T::TradeAddress),
      json::Field("hospital", &T::Hospital), json::Field("amount", &T::Amount),
      json::Field("remark", &T::Remark),
      json::Field("createTime", &T::CreateTime),
      json::Field("updateTime", &T::UpdateTime),
      json::Field("imageKeys", &T::ImageKeys),
      json::Field("fileKeys", &T::FileKeys), json::Field("chips", &T::Chips));
};

// The lno and chipSno read through this table end up in the composite key, so renaming either key
// changes where a use is stored.
template <>
struct json::Record<vantrel::ChipUsedDto> {
  using T = vantrel::ChipUsedDto;
  static constexpr std::string_view name = "ChipUsedDto";
  static constexpr auto fields = std::make_tuple(
      json::Field("lno", &T::Lno), json::Field("chipSno", &T::ChipSno),
      json::Field("productNo", &T::ProductNo),
      json::Field("userId", &T::UserId), json::Field("usedTime", &T::UsedTime),
      json::Field("imageKeys", &T::ImageKeys),
      json::Field("fileKeys", &T::FileKeys),
      json::Field("videoKeys", &T::VideoKeys));
};

// The outer keys use underscores, while the nested records keep the keys of their own tables. The
// spelling bussiness_info is what readers of the answer see.
template <>
struct json::Record<vantrel::TransferList> {
  using T = vantrel::TransferList;
  static constexpr std::string_view name = "TransferList";
  static constexpr auto fields =
      std::make_tuple(json::Field("invoice_info", &T::InvoiceInfo),
                      json::Field("bussiness_info", &T::BussinessInfo),
                      json::Field("chip_used_dto_s", &T::ChipUsedDtoS));
};
