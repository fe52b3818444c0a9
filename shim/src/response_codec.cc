/*
 * Turns a response into the bytes of its protobuf record.
 */
#include "response_codec.h"

#include "response.pb.h"
#include "utf8.h"

namespace shim {

Result<std::string> EncodeResponse(const Response& response) {
  // Only the message is checked; status and payload are copied into the record as they are.
  if (!IsValidUtf8(response.message)) {
    return Fail(std::string(kInvalidMessageUtf8));
  }
  protos::Response record;
  record.set_status(response.status);
  record.set_message(response.message);
  record.set_payload(response.payload);
  std::string bytes;
  if (!record.SerializeToString(&bytes)) {
    return Fail("proto: Response cannot be encoded");
  }
  return bytes;
}

}  // namespace shim
