// What a test expects of one call: the Response inside the COMPLETED answer,
// and the state requests the call made, compared byte for byte; plus the
// builders for the keys and request payloads those comparisons need.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "peer_emulator.h"

namespace e2e {

using emulator::ChaincodeMessage;

struct Answer {
  int32_t status = 0;
  std::string message;
  std::string payload;
};
Answer Ok(std::string payload);
Answer Failed(std::string message);

// The Response encoded as the chaincode must send it.
std::string EncodeAnswer(const Answer& answer);

// Checks that the call was answered COMPLETED on its txid and channel, that
// the Response decodes to the expected status, message and payload, and that
// its encoding holds nothing else.
void ExpectAnswer(const std::optional<ChaincodeMessage>& completed,
                  const std::string& txid, const Answer& expected);

// The request types in order, QUERY_STATE_CLOSE left out (whether a finished
// scan is closed is the host library's choice).
std::vector<int> RequestTypes(const std::vector<ChaincodeMessage>& requests);

// Encoded request payloads as the host library must send them.
std::string GetStatePayload(const std::string& key);
std::string PutStatePayload(const std::string& key, const std::string& value);
std::string RangePayload(const std::string& start_key,
                         const std::string& end_key);

// The chip-use composite key of an lno and a chip serial number, and the
// start and end keys of the range over one lno's chip uses.
std::string UseKey(const std::string& lno, const std::string& chip_sno);
std::string UseRangeStart(const std::string& lno);
std::string UseRangeEnd(const std::string& lno);

// Bytes shown with everything outside printable ASCII escaped, for failure
// output.
std::string Shown(const std::string& bytes);

}  // namespace e2e
