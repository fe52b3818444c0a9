// The answer of every chaincode call: a status, a message on failure and a
// payload on success.
#pragma once

#include <cstdint>
#include <string>

namespace shim {

inline constexpr int32_t kOk = 200;
inline constexpr int32_t kErrorStatus = 500;

struct Response {
  int32_t status = 0;
  std::string message;
  std::string payload;

  bool operator==(const Response&) const = default;
};

inline Response Success(std::string payload) {
  return Response{kOk, {}, std::move(payload)};
}

inline Response Error(std::string message) {
  return Response{kErrorStatus, std::move(message), {}};
}

}  // namespace shim
