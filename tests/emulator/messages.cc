// Builders for the messages a peer sends, and readable descriptions of them.
#include <cstdio>

#include "chaincode.pb.h"
#include "kv.pb.h"
#include "peer_emulator.h"

namespace emulator {

// Builds the protobuf messages a peer sends and turns messages into printable text for test
// output. Payloads are serialised on their own and stored as bytes in the outer message, so
// MakeCall encodes its arguments with EncodeInput before handing them to MakeMessage. Nothing here
// keeps state between calls.
ChaincodeMessage MakeMessage(ChaincodeMessage::Type type,
                             const std::string& txid,
                             const std::string& payload,
                             const std::string& channel_id) {
  ChaincodeMessage message;
  message.set_type(type);
  message.set_txid(txid);
  message.set_payload(payload);
  message.set_channel_id(channel_id);
  return message;
}

std::string EncodeInput(const std::vector<std::string>& args) {
  protos::ChaincodeInput input;
  for (const std::string& arg : args) input.add_args(arg);
  return input.SerializeAsString();
}

ChaincodeMessage MakeCall(ChaincodeMessage::Type type, const std::string& txid,
                          const std::vector<std::string>& args,
                          const std::string& channel_id) {
  return MakeMessage(type, txid, EncodeInput(args), channel_id);
}

ChaincodeMessage MakeAnswer(const ChaincodeMessage& request,
                            ChaincodeMessage::Type type,
                            const std::optional<std::string>& payload) {
  ChaincodeMessage answer;
  answer.set_type(type);
  answer.set_txid(request.txid());
  answer.set_channel_id(request.channel_id());
  if (payload) answer.set_payload(*payload);
  return answer;
}

std::string EncodeBatch(
    const std::string& name_space,
    const std::vector<std::pair<std::string, std::string>>& entries,
    bool has_more, const std::string& id) {
  protos::QueryResponse batch;
  for (const auto& [key, value] : entries) {
    queryresult::KV kv;
    kv.set_namespace_(name_space);
    kv.set_key(key);
    kv.set_value(value);
    // Each KV is serialised on its own, since a result holds bytes rather than a typed entry.
    batch.add_results()->set_resultbytes(kv.SerializeAsString());
  }
  batch.set_has_more(has_more);
  batch.set_id(id);
  protos::QueryResponseMetadata metadata;
  // Counts this batch alone: three keys served two at a time give 2, then 1.
  metadata.set_fetched_records_count(static_cast<int>(entries.size()));
  batch.set_metadata(metadata.SerializeAsString());
  return batch.SerializeAsString();
}

// Takes an int so that a number outside the enum still prints: 99 gives "99".
std::string TypeName(int type) {
  if (ChaincodeMessage::Type_IsValid(type)) {
    return ChaincodeMessage::Type_Name(
        static_cast<ChaincodeMessage::Type>(type));
  }
  return std::to_string(type);
}

namespace {

std::string Escaped(const std::string& bytes) {
  std::string out;
  // Unsigned, so that byte 0xff prints as \xff; a negative char would be widened to int and print
  // as ffffffff.
  for (unsigned char c : bytes) {
    // The backslash is escaped too, as \x5c, so a backslash in the result always starts an escape.
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace

std::string Describe(const ChaincodeMessage& message) {
  std::string line = TypeName(message.type());
  line += " txid=\"" + Escaped(message.txid()) + "\"";
  line += " channel=\"" + Escaped(message.channel_id()) + "\"";
  // The count is of raw bytes, before escaping: a, NUL, b shows as payload(3)="a\x00b".
  line += " payload(" + std::to_string(message.payload().size()) + ")=\"" +
          Escaped(message.payload()) + "\"";
  return line;
}

}  // namespace emulator
