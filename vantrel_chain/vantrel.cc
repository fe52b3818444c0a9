/*
 * Looks up an operation by the transaction's function name and returns that operation's response
 * as it stands.
 */
#include "vantrel_chain/vantrel.h"

#include <string>

#include "vantrel_chain/dispatch.h"

namespace vantrel {
namespace {

constexpr std::string_view kInitPayload = "vantrel chain init success";

}  // namespace

shim::Response Vantrel::Init(shim::Stub&) {
  return shim::Success(std::string(kInitPayload));
}

shim::Response Vantrel::Invoke(shim::Stub& stub) {
  auto [functionName, args] = stub.GetFunctionAndParameters();
  Operation operation = FindOperation(functionName);
  // An unknown name gives a null operation, so this test must precede the call.
  if (operation == nullptr) return UnsupportedName(functionName);
  return operation(args, stub);
}

}  // namespace vantrel
