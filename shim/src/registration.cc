/*
 * Encodes the chaincode name, checking its text first so that a bad name yields a failure instead
 * of bytes.
 */
#include "registration.h"

#include "chaincode.pb.h"
#include "utf8.h"

namespace shim {

Result<std::string> EncodeChaincodeId(std::string_view name) {
  if (!IsValidUtf8(name)) {
    return Fail(
        "proto: field \"protos.ChaincodeID.Name\" contains invalid UTF-8");
  }
  protos::ChaincodeID id;
  id.set_name(std::string(name));
  return id.SerializeAsString();
}

}  // namespace shim
