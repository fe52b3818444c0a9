/*
 * Turns a test's expectation into bytes and compares them with what the chaincode sent. A test
 * builds an Answer with Ok or Failed and hands it to ExpectAnswer, which checks the decoded fields
 * first and then the whole encoding from EncodeAnswer. The payload builders serialize the protobuf
 * messages that state requests carry. The chip-use key and both range bounds grow from one shared
 * prefix, so a key and the range meant to find it agree.
 */
#include "answer.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "chaincode_shim.pb.h"
#include "response.pb.h"

namespace e2e {

Answer Ok(std::string payload) { return {200, "", std::move(payload)}; }

Answer Failed(std::string message) { return {500, std::move(message), ""}; }

std::string EncodeAnswer(const Answer& answer) {
  protos::Response response;
  response.set_status(answer.status);
  response.set_message(answer.message);
  response.set_payload(answer.payload);
  return response.SerializeAsString();
}

void ExpectAnswer(const std::optional<ChaincodeMessage>& completed,
                  const std::string& txid, const Answer& expected) {
  ASSERT_TRUE(completed.has_value()) << "no answer to " << txid;
  ASSERT_EQ(completed->type(), ChaincodeMessage::COMPLETED)
      << emulator::Describe(*completed);
  EXPECT_EQ(completed->txid(), txid);
  EXPECT_EQ(completed->channel_id(), "testchannel");
  protos::Response response;
  ASSERT_TRUE(response.ParseFromString(completed->payload()));
  EXPECT_EQ(response.status(), expected.status);
  EXPECT_EQ(Shown(response.message()), Shown(expected.message));
  EXPECT_EQ(Shown(response.payload()), Shown(expected.payload));
  EXPECT_EQ(Shown(completed->payload()), Shown(EncodeAnswer(expected)));
}

std::vector<int> RequestTypes(const std::vector<ChaincodeMessage>& requests) {
  std::vector<int> types;
  for (const ChaincodeMessage& request : requests) {
    if (request.type() != ChaincodeMessage::QUERY_STATE_CLOSE) {
      types.push_back(request.type());
    }
  }
  return types;
}

std::string GetStatePayload(const std::string& key) {
  protos::GetState get;
  get.set_key(key);
  return get.SerializeAsString();
}

std::string PutStatePayload(const std::string& key, const std::string& value) {
  protos::PutState put;
  put.set_key(key);
  put.set_value(value);
  return put.SerializeAsString();
}

std::string RangePayload(const std::string& start_key,
                         const std::string& end_key) {
  protos::GetStateByRange range;
  range.set_startkey(start_key);
  range.set_endkey(end_key);
  return range.SerializeAsString();
}

namespace {

// Given as count and character, because a string built from the literal "\0" would be empty.
const std::string kZero(1, '\0');

}  // namespace

std::string UseKey(const std::string& lno, const std::string& chip_sno) {
  return UseRangeStart(lno) + chip_sno + kZero;
}

std::string UseRangeStart(const std::string& lno) {
  return kZero + "used_key" + kZero + lno + kZero;
}

// Appends the UTF-8 form of U+10FFFF, the highest code point, so that a key of this lno sorts
// below the end whichever lower character follows the prefix.
std::string UseRangeEnd(const std::string& lno) {
  return UseRangeStart(lno) + "\xF4\x8F\xBF\xBF";
}

std::string Shown(const std::string& bytes) {
  std::string out;
  // Unsigned, so that 0xF4 formats as \xf4; a negative char would widen to eight hex digits.
  for (unsigned char c : bytes) {
    // Doubling the backslash keeps a real newline byte, shown as \x0a, apart from the four
    // characters \x0a in the text.
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  return out;
}

}  // namespace e2e
