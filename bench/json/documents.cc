// Builds the benchmark documents from records, through the writer.
#include "documents.h"

#include <cstdio>
#include <string>

#include "json/json.h"

namespace bench_json {
namespace {

// Pads to six digits, so numbers up to 999999 give names of equal length that sort in numeric
// order: ("CHIP-", 7) becomes CHIP-000007.
std::string Numbered(const char* prefix, int n) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s%06d", prefix, n);
  return buffer;
}

}  // namespace

// Uses fixed values, so each build of the document starts from the same record. The texts include
// multi-byte characters, quotes, angle brackets and an ampersand, so the codec is measured on more
// than plain ASCII.
vantrel::InvoiceInfoDto SampleInvoice() {
  vantrel::InvoiceInfoDto invoice;
  invoice.Id = 100234;
  invoice.Cid = 88;
  invoice.Cname =
      "\xe5\x8c\x97\xe4\xba\xac\xe5\x8c\xbb\xe7\x96\x97\xe5\x99\xa8"
      "\xe6\xa2\xb0\xe6\x9c\x89\xe9\x99\x90\xe5\x85\xac\xe5\x8f\xb8";
  invoice.Uid = 5521;
  invoice.UserName = "Zhang Wei";
  invoice.IdNo = "110105198001011234";
  invoice.Mobile = "13800138000";
  invoice.InvoiceNo = "INV-2021-000123";
  invoice.Lno = "LNO-2021-000045";
  invoice.BillingUnit = "Beijing Medical Devices Co., Ltd.";
  invoice.BillingType = 1;
  invoice.ReceiveUnit = "Peking Union Hospital <Dept. 3> & Partners";
  invoice.Amount = 12850.75;
  invoice.Remark = "Delivered in two parts; see \"attachment\" for details.";
  invoice.InvoiceType = 2;
  invoice.ProductCodes = std::vector<std::string>{"P-1001", "P-1002", "P-1003"};
  invoice.LnoKeys = std::vector<std::string>{"LNO-2021-000045"};
  invoice.ImageKeys = std::vector<std::string>{"img/2021/06/11/a1b2c3.png",
                                               "img/2021/06/11/d4e5f6.png"};
  // Sets an empty list explicitly instead of leaving the field at its default.
  invoice.FileKeys = std::vector<std::string>{};
  return invoice;
}

vantrel::BizInfoDto SampleBusiness(int packings) {
  vantrel::BizInfoDto biz;
  biz.Id = 45;
  biz.Cid = 88;
  biz.Cname = "Beijing Medical Devices Co., Ltd.";
  biz.UserId = 5521;
  biz.UserName = "Zhang Wei";
  biz.IdNo = "110105198001011234";
  biz.Mobile = "13800138000";
  biz.Lno = "LNO-2021-000045";
  biz.TradeDate = "2021-06-11";
  biz.TradeAddress = "No. 1 Shuaifuyuan, Dongcheng District, Beijing";
  biz.Hospital = "Peking Union Medical College Hospital";
  biz.Amount = "12850.75";
  // The literal is split because a hex escape takes in every hex digit that follows: without the
  // break, C would be read as part of the escape before it.
  biz.Remark =
      "Cold chain, 2-8 \xc2\xb0"
      "C";
  biz.CreateTime = "2021-06-11 09:30:00";
  biz.UpdateTime = "2021-06-11 10:05:12";
  biz.ImageKeys = std::vector<std::string>{"img/biz/45/1.png"};
  biz.FileKeys = std::vector<std::string>{"file/biz/45/contract.pdf"};
  // The list needs a value before the loop can append through it; with packings at 0 it is present
  // but empty.
  biz.Chips.emplace();
  for (int i = 0; i < packings; ++i) {
    // Counts run from 10 to 16 and then repeat: i = 8 gives 10 + 1 = 11.
    biz.Chips->push_back({Numbered("CHIP-", i), "box of 10, batch B-17",
                          static_cast<uint64_t>(10 + i % 7)});
  }
  return biz;
}

// The invoice and the business record, with its 100 packings, stay the same size whatever
// chip_uses is, so only the map of uses grows.
vantrel::TransferList SampleTransferList(int chip_uses) {
  vantrel::TransferList list;
  list.InvoiceInfo = SampleInvoice();
  list.BussinessInfo = SampleBusiness(100);
  for (int i = 0; i < chip_uses; ++i) {
    vantrel::ChipUsedDto use;
    use.Lno = "LNO-2021-000045";
    use.ChipSno = Numbered("CHIP-", i);
    use.ProductNo = "P-1001";
    use.UserId = 5521;
    use.UsedTime = "2021-06-12 14:22:05";
    use.ImageKeys = std::vector<std::string>{"img/use/" + use.ChipSno + ".png"};
    use.FileKeys = std::vector<std::string>{};
    // Uses are keyed by their own chip number. Numbered gives a different one for each i, so no
    // two uses compete for one key.
    list.ChipUsedDtoS.emplace(use.ChipSno, std::move(use));
  }
  return list;
}

// The array is built on the first call and kept until the program ends, so references into it stay
// valid and later calls cost no encoding. The order of the entries is what callers index by.
const Document* Documents() {
  static const Document documents[kDocumentCount] = {
      {"invoice", *json::Encode(SampleInvoice())},
      {"business", *json::Encode(SampleBusiness(100))},
      {"transfer_list", *json::Encode(SampleTransferList(1000))},
  };
  return documents;
}

}  // namespace bench_json
