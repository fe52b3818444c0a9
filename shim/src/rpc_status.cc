/*
 * Renders a finished call's gRPC status as text, finding the code's name by its number in a table.
 */
#include "rpc_status.h"

#include <array>
#include <string_view>

namespace shim {

namespace {

// The position is the gRPC code number, so the order must not change: 0 is OK, 5 NotFound, 14
// Unavailable, 16 Unauthenticated.
constexpr std::array<std::string_view, 17> kCodeNames = {"OK",
                                                         "Canceled",
                                                         "Unknown",
                                                         "InvalidArgument",
                                                         "DeadlineExceeded",
                                                         "NotFound",
                                                         "AlreadyExists",
                                                         "PermissionDenied",
                                                         "ResourceExhausted",
                                                         "FailedPrecondition",
                                                         "Aborted",
                                                         "OutOfRange",
                                                         "Unimplemented",
                                                         "Internal",
                                                         "Unavailable",
                                                         "DataLoss",
                                                         "Unauthenticated"};

std::string CodeName(grpc::StatusCode code) {
  // The unsigned cast turns a negative code into a huge index, so one comparison covers both ends
  // of the table. A code of 17 falls past it and gives "Code(17)".
  const auto index = static_cast<std::size_t>(code);
  if (index < kCodeNames.size()) return std::string(kCodeNames[index]);
  return "Code(" + std::to_string(index) + ")";
}

}  // namespace

// UNAVAILABLE with the message "no route" gives "rpc error: code = Unavailable desc = no route".
std::string RpcStatusText(const grpc::Status& status) {
  return "rpc error: code = " + CodeName(status.error_code()) +
         " desc = " + status.error_message();
}

}  // namespace shim
