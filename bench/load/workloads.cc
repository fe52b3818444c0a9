/*
 * Builds the calls a load run sends and the records they look up. The arguments of a call are
 * encoded once, and the same bytes go into the message and into the proposal nested in it, among
 * filler of fixed size. The pool and the stored state share the search constants, so
 * StoreTransferList has to run before pooled "searchTransferList" calls are sent if they are to
 * find their records.
 */
#include "workloads.h"

#include <cstdio>

#include "common.pb.h"
#include "peer_emulator.h"
#include "proposal.pb.h"
#include "shim/composite_key.h"

namespace load {

namespace {

constexpr std::size_t kPoolSize = 1024;
constexpr const char* kChannel = "loadchannel";
constexpr const char* kSearchInvoice = "INV-SEARCH";
constexpr const char* kSearchLno = "L-SEARCH";

// About the size of the X.509 identity a peer puts in the creator.
std::string Creator() { return "Org1MSP" + std::string(780, 'c'); }

// Built from the inside out: each level is serialized into a bytes field of the next, so a part
// must be complete before it is wrapped. A later change to `channel`, say, would not reach the
// result.
std::string SignedProposalBytes(const std::string& input) {
  common::ChannelHeader channel;
  channel.set_type(3);
  channel.set_channel_id(kChannel);
  channel.set_epoch(0);
  common::SignatureHeader signature;
  signature.set_creator(Creator());
  signature.set_nonce(std::string(24, 'n'));
  common::Header header;
  header.set_channel_header(channel.SerializeAsString());
  header.set_signature_header(signature.SerializeAsString());
  protos::ChaincodeProposalPayload payload;
  payload.set_input(input);
  protos::Proposal proposal;
  proposal.set_header(header.SerializeAsString());
  proposal.set_payload(payload.SerializeAsString());
  return proposal.SerializeAsString();
}

// Pads with zeros to six digits, so ("S-", 7) gives "S-000007". Numbers up to 999999 thus give
// texts of equal length that sort in numeric order; snprintf cuts anything beyond 31 characters.
std::string Numbered(const char* prefix, std::size_t number) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%06zu", prefix, number);
  return text;
}

// Both arguments are pasted in without JSON escaping, so they must hold no quotes, backslashes or
// control characters.
std::string InvoiceJson(const std::string& invoice_no, const std::string& lno) {
  return R"({"id":1001,"cid":12,"cname":"Acme Medical","uid":77,)"
         R"("userName":"Zhang San","idNo":"110101199001011234",)"
         R"("mobile":"13800000000","invoiceNo":")" +
         invoice_no + R"(","lno":")" + lno +
         R"(","billingUnit":"Acme Medical","billingType":1,)"
         R"("receiveUnit":"City Hospital","amount":12.5,"remark":"first",)"
         R"("invoiceType":2,"ProductCodes":["P1","P2"],"lnoKeys":[],)"
         R"("imageKeys":null,"fileKeys":["f/1.pdf"]})";
}

std::string BusinessJson(const std::string& lno) {
  return R"({"id":5,"cid":12,"cname":"Acme Medical","userId":77,)"
         R"("userName":"Zhang San","idNo":"110101199001011234",)"
         R"("mobile":"13800000000","lno":")" +
         lno +
         R"(","tradeDate":"2024-03-01","tradeAddress":"Beijing",)"
         R"("hospital":"City Hospital","amount":"1250.00","remark":"",)"
         R"("createTime":"2024-03-01 09:00:00","updateTime":"",)"
         R"("imageKeys":null,"fileKeys":null,"chips":[{"chipSno":"S-1",)"
         R"("packInfo":"box","packCount":10}]})";
}

std::string UseJson(const std::string& lno, const std::string& chip_sno) {
  return R"({"lno":")" + lno + R"(","chipSno":")" + chip_sno +
         R"(","productNo":"P1","userId":77,"usedTime":"2024-03-01 10:00:00",)"
         R"("imageKeys":null,"fileKeys":null,"videoKeys":null})";
}

// The number matters to the two add functions alone: 3 gives "INV-000003" or "S-000003". For other
// functions every call of the pool has the same arguments, and a name not listed here is sent with
// "ping".
std::vector<std::string> ArgumentsFor(const std::string& function,
                                      std::size_t number) {
  if (function == "addInvoiceInfo") {
    return {function, InvoiceJson(Numbered("INV-", number), "L-LOAD")};
  }
  if (function == "addUseInfo") {
    return {function, UseJson("L-LOAD", Numbered("S-", number))};
  }
  if (function == "searchTransferList") return {function, kSearchInvoice};
  return {function, "ping"};
}

}  // namespace

protos::ChaincodeMessage MakeTransaction(const std::vector<std::string>& args) {
  const std::string input = emulator::EncodeInput(args);
  protos::ChaincodeMessage call = emulator::MakeMessage(
      protos::ChaincodeMessage::TRANSACTION, "", input, kChannel);
  call.mutable_proposal()->set_proposal_bytes(SignedProposalBytes(input));
  // Filler that gives the message bulk; it is not computed from the proposal.
  call.mutable_proposal()->set_signature(std::string(71, 's'));
  return call;
}

std::vector<protos::ChaincodeMessage> CallPool(const std::string& function) {
  std::vector<protos::ChaincodeMessage> pool;
  pool.reserve(kPoolSize);
  for (std::size_t i = 0; i < kPoolSize; ++i) {
    pool.push_back(MakeTransaction(ArgumentsFor(function, i)));
  }
  return pool;
}

std::size_t StoreTransferList(LoadPeer& peer, std::size_t uses) {
  peer.PutState(std::string("invoice_info_dto_") + kSearchInvoice,
                InvoiceJson(kSearchInvoice, kSearchLno));
  // The lno written inside the invoice also names this record and the chip uses below, which ties
  // them together.
  peer.PutState(std::string("biz_info_dto_key_") + kSearchLno,
                BusinessJson(kSearchLno));
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < uses; ++i) {
    const std::string sno = Numbered("S-", i);
    // The lno comes before the serial number, so all uses of one lno share a key prefix and lie in
    // one range.
    auto key = shim::CreateCompositeKey("used_key", {kSearchLno, sno});
    // A refused key is neither stored nor counted in the returned bytes.
    if (!key) continue;
    std::string value = UseJson(kSearchLno, sno);
    bytes += value.size();
    peer.PutState(*key, value);
  }
  return bytes;
}

}  // namespace load
