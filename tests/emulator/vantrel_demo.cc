// Runs the chaincode binary against the peer emulator through a short
// scripted flow, printing every call and its answer, then ends the stream
// and prints how the chaincode ended. Exits non-zero when a call goes
// unanswered or the chaincode does not end as it should.
#include <cstdio>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "peer_emulator.h"
#include "response.pb.h"

namespace emulator {
namespace {

// Runs the chaincode as a child process against an in-process peer: RunDemo starts the peer,
// launches the binary with its address, and once it has registered lets Script send the calls and
// print the replies. The JSON builders share these two constants, so the invoice, the business
// record and the chip uses name the same lno, and the closing search asks for the same invoice
// number. Script notes whether a call went unanswered, and RunDemo joins that with the way the
// process ended to choose the exit code.
constexpr char kLno[] = "LNO-2024-0007";
constexpr char kInvoiceNo[] = "INV-88001";

// Keeps any bytes on one printed line and unambiguous: a newline becomes \x0a, and a backslash is
// doubled so that a literal \x0a in the text looks different from an escaped byte.
std::string Printable(const std::string& bytes) {
  std::string out;
  // Unsigned, because bytes from 0x80 up could be negative as plain char and would then fail the
  // test against 0x20.
  for (unsigned char c : bytes) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c != 0x7f) {
      out.push_back(static_cast<char>(c));  // UTF-8 passes unchanged
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

void PrintCall(const std::string& txid, const std::vector<std::string>& args) {
  std::cout << "--> " << txid << ":";
  // The brackets make an empty argument visible and show where one ends and the next begins.
  for (const std::string& arg : args)
    std::cout << " [" << Printable(arg) << "]";
  std::cout << "\n";
}

// Prints the answer; false when there is none or it cannot be read.
bool PrintAnswer(const std::optional<ChaincodeMessage>& answer) {
  if (!answer) {
    std::cout << "<-- no answer\n\n";
    return false;
  }
  // An ERROR still returns true, as does COMPLETED with any status: the result says that the call
  // was answered, not that it succeeded.
  if (answer->type() == ChaincodeMessage::ERROR) {
    std::cout << "<-- ERROR: " << Printable(answer->payload()) << "\n\n";
    return true;
  }
  protos::Response response;
  // The payload is parsed as a Response only for COMPLETED; other types, and payloads that do not
  // parse, share the unexpected branch.
  if (answer->type() != ChaincodeMessage::COMPLETED ||
      !response.ParseFromString(answer->payload())) {
    std::cout << "<-- unexpected: " << Describe(*answer) << "\n\n";
    return false;
  }
  std::cout << "<-- COMPLETED status " << response.status() << "\n"
            << "    message: \"" << Printable(response.message()) << "\"\n"
            << "    payload: \"" << Printable(response.payload()) << "\"\n\n";
  return true;
}

// Numbers the calls and remembers whether one went without a readable answer. It carries on after
// such a failure, so the output still shows the rest of the flow. It keeps only a reference to the
// peer, which must outlive it.
class Script {
 public:
  explicit Script(PeerEmulator& peer) : peer_(peer) {}

  void Run(ChaincodeMessage::Type type, const std::vector<std::string>& args) {
    // Incremented before use, so the first id is demo-tx-1 and no id repeats within a run.
    std::string txid = "demo-tx-" + std::to_string(++count_);
    PrintCall(txid, args);
    if (!PrintAnswer(peer_.Call(type, txid, args, "demochannel"))) ok_ = false;
  }
  void Invoke(const std::vector<std::string>& args) {
    Run(ChaincodeMessage::TRANSACTION, args);
  }
  bool ok() const { return ok_; }

 private:
  PeerEmulator& peer_;
  int count_ = 0;
  // Only ever goes from true to false, so a later good answer cannot hide an earlier failure.
  bool ok_ = true;
};

// The id 3 and the name return as cid and cname in the invoice and business records, so a change
// here should be made there too.
std::string CompanyJson() {
  return R"({"id":3,"businessLicense":"91310000MA1K","cname":"Vantrel Medical",)"
         R"("cmpanyAddress":"12 Harbour Road","companyDesc":"implant supplier",)"
         R"("companyType":"distributor","contactPhone":"021-5550100",)"
         R"("contacts":"Lin Wei","legalPerson":"Zhou Min","status":1})";
}

// The first piece is made a std::string because two literals cannot be joined with +. The key
// lists cover three forms: filled, null and empty.
std::string InvoiceJson() {
  return std::string(
             R"({"id":17,"cid":3,"cname":"Vantrel Medical","uid":42,)") +
         R"("userName":"Chen Yu","idNo":"310101199001011234",)" +
         R"("mobile":"13800000000","invoiceNo":")" + kInvoiceNo +
         R"(","lno":")" + kLno +
         R"(","billingUnit":"Vantrel Medical","billingType":1,)" +
         R"("receiveUnit":"City Hospital","amount":1280.5,"remark":"",)" +
         R"("invoiceType":2,"ProductCodes":["P-100","P-200"],)" +
         R"("lnoKeys":[")" + kLno + R"("],"imageKeys":null,"fileKeys":[]})";
}

// The amount is the text "1280.50" here but the number 1280.5 in the invoice. The chips are listed
// out of byte order, in which 3B would come before A7, so the order of this list can be told apart
// from a sorted one.
std::string BusinessJson() {
  return std::string(
             R"({"id":5,"cid":3,"cname":"Vantrel Medical","userId":42,)") +
         R"("userName":"Chen Yu","idNo":"310101199001011234",)" +
         R"("mobile":"13800000000","lno":")" + kLno +
         R"(","tradeDate":"2024-03-01","tradeAddress":"City Hospital",)" +
         R"("hospital":"City Hospital","amount":"1280.50","remark":"",)" +
         R"("createTime":"2024-03-01 09:00","updateTime":"",)" +
         R"("imageKeys":["img-1"],"fileKeys":null,"chips":[)" +
         R"({"chipSno":"A7","packInfo":"box","packCount":2},)" +
         R"({"chipSno":"3B","packInfo":"tray","packCount":1},)" +
         R"({"chipSno":"C12","packInfo":"box","packCount":4}]})";
}

// The chip goes into both chipSno and the image key, so A7 also gives use-A7. Both arguments are
// pasted in unescaped and must therefore contain no quote, backslash or control character.
std::string UseJson(const std::string& chip, const std::string& time) {
  return std::string(R"({"lno":")") + kLno + R"(","chipSno":")" + chip +
         R"(","productNo":"P-100","userId":42,"usedTime":")" + time +
         R"(","imageKeys":["use-)" + chip + R"("],"fileKeys":null,)" +
         R"("videoKeys":[]})";
}

void PrintRequestCounts(const std::vector<ChaincodeMessage>& requests) {
  // Being sorted by name, the map prints the types in the same order on each run.
  std::map<std::string, int> counts;
  for (const ChaincodeMessage& request : requests) {
    ++counts[TypeName(request.type())];
  }
  std::cout << "state requests served:";
  for (const auto& [type, count] : counts) {
    std::cout << " " << type << " " << count;
  }
  std::cout << "\n";
}

// Each call gets its answer before the next is sent, so the order here is the order the chaincode
// works in. The records are added before the search that closes the flow, and the three uses name
// the same chips as BusinessJson.
void RunFlow(Script& script) {
  script.Run(ChaincodeMessage::INIT, {"init"});
  script.Invoke({"testCheck", "hello vantrel"});
  script.Invoke({"testCheck"});
  script.Invoke({"deleteEverything", "x"});
  script.Invoke({"addCompanyInfo", CompanyJson()});
  script.Invoke({"addInvoiceInfo", InvoiceJson()});
  script.Invoke({"addBusinessInfo", BusinessJson()});
  script.Invoke({"addUseInfo", UseJson("A7", "2024-03-02 10:00")});
  script.Invoke({"addUseInfo", UseJson("3B", "2024-03-02 10:05")});
  script.Invoke({"addUseInfo", UseJson("C12", "2024-03-02 10:20")});
  script.Invoke({"searchTransferList", kInvoiceNo});
}

int RunDemo() {
  const std::string binary = ChaincodeBinary();
  if (binary.empty()) {
    std::cout << "no chaincode binary: set VANTREL_BINARY\n";
    return 1;
  }
  // Small range batches, so the transfer list reads its chip uses in more
  // than one batch.
  Options options;
  // RunFlow adds three uses, so a range over them comes as 2 entries and then 1.
  options.range_batch_size = 2;
  PeerEmulator peer(options);
  std::cout << "peer emulator listening on " << peer.address() << "\n";
  // Started after the peer, whose address it needs on its command line. TLS is turned off to match
  // the options above, which set no certificates.
  ChaincodeProcess chaincode(
      binary, {"-peer.address=" + peer.address()},
      {"CORE_CHAINCODE_ID_NAME=vantrel:1.0", "CORE_PEER_TLS_ENABLED=false"});
  // A failure here does not return early: the stream is still ended and the process output
  // printed, which can show why it did not register.
  bool ok = peer.WaitUntilReady();
  Script script(peer);
  if (ok) {
    std::cout << "chaincode registered; handshake sent\n\n";
    RunFlow(script);
    std::cout << "world state now holds " << peer.State().size() << " keys\n";
    PrintRequestCounts(peer.Requests());
  } else {
    std::cout << "the chaincode did not register\n";
  }
  std::cout << "ending the stream\n";
  // Must come before the wait, since the chaincode is expected to exit because its stream ends.
  peer.EndStream();
  ProcessResult result = chaincode.Wait();
  std::cout << "chaincode exit status: " << result.exit_status;
  if (result.signal != 0) std::cout << " (signal " << result.signal << ")";
  if (result.timed_out) std::cout << " (timed out)";
  std::cout << "\nchaincode standard output: \"" << Printable(result.out)
            << "\"\n";
  // Printed without escaping, so that log lines keep their line breaks.
  if (!result.err.empty()) {
    std::cout << "chaincode standard error:\n" << result.err;
  }
  // The expected ending is exit status 0 together with this error line at the very start of
  // standard output, so anything printed ahead of it also fails the demo.
  bool ended_well =
      result.exit_status == 0 && !result.timed_out &&
      result.out.starts_with("Error starting vantrel chaincode: ");
  // Both flags are needed: when the chaincode never registers no call runs, and script.ok() is
  // still true.
  if (ok && script.ok() && ended_well) {
    std::cout << "demo finished: every call answered\n";
    return 0;
  }
  std::cout << "demo FAILED\n";
  return 1;
}

}  // namespace
}  // namespace emulator

int main() { return emulator::RunDemo(); }
