/*
 * Assembles JSON text by plain concatenation, so that tests can compare stored values and answers
 * byte for byte. The key functions put a fixed prefix before the number. The record functions fill
 * one to three fields and leave the rest at zero, empty string or null, and their results go into
 * TransferAnswer as they are.
 */
#include "stored_records.h"

namespace e2e {

std::string InvoiceKey(const std::string& invoice_no) {
  return "invoice_info_dto_" + invoice_no;
}

std::string BusinessKey(const std::string& lno) {
  return "biz_info_dto_key_" + lno;
}

// The arguments land between quotes unescaped, so a number holding a quote must already carry its
// backslash. The field order and the capital P of ProductCodes are part of the expected bytes.
std::string StoredInvoice(const std::string& invoice_no_json,
                          const std::string& lno_json) {
  return R"({"id":0,"cid":0,"cname":"","uid":0,"userName":"","idNo":"",)"
         R"("mobile":"","invoiceNo":")" +
         invoice_no_json + R"(","lno":")" + lno_json +
         R"(","billingUnit":"","billingType":0,"receiveUnit":"",)"
         R"("amount":0,"remark":"","invoiceType":0,"ProductCodes":null,)"
         R"("lnoKeys":null,"imageKeys":null,"fileKeys":null})";
}

std::string StoredBusiness(const std::string& lno_json) {
  return R"({"id":0,"cid":0,"cname":"","userId":0,"userName":"","idNo":"",)"
         R"("mobile":"","lno":")" +
         lno_json +
         R"(","tradeDate":"","tradeAddress":"","hospital":"","amount":"",)"
         R"("remark":"","createTime":"","updateTime":"","imageKeys":null,)"
         R"("fileKeys":null,"chips":null})";
}

std::string StoredUse(const std::string& lno_json,
                      const std::string& chip_sno_json,
                      const std::string& product_no_json) {
  return R"({"lno":")" + lno_json + R"(","chipSno":")" + chip_sno_json +
         R"(","productNo":")" + product_no_json +
         R"(","userId":0,"usedTime":"","imageKeys":null,"fileKeys":null,)"
         R"("videoKeys":null})";
}

std::string TransferAnswer(const std::string& invoice,
                           const std::string& business,
                           const std::vector<Entry>& members) {
  std::string answer = R"({"invoice_info":)" + invoice +
                       R"(,"bussiness_info":)" + business +
                       R"(,"chip_used_dto_s":{)";
  for (std::size_t i = 0; i < members.size(); ++i) {
    // The comma goes before a member, not after it, so an empty list gives {} and no trailing
    // comma can appear.
    if (i > 0) answer += ',';
    answer += '"' + members[i].first + "\":" + members[i].second;
  }
  return answer + "}}";
}

}  // namespace e2e
