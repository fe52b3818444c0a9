/*
 * Selects a stub operation by function name and turns its outcome into a response. Invoke passes
 * the parameters to one helper, which makes the stub call and returns either the stub's error or a
 * success text. Parameters may be missing, since the helpers read them through bounds-checked
 * access.
 */
#include "stub_chaincode.h"

#include <string>
#include <vector>

namespace fuzzing {

namespace {

using Params = std::vector<std::string>;

// A scan may be longer than any peer would make it; stop after this many.
constexpr int kMaxEntries = 64;

std::string At(const Params& params, std::size_t index) {
  return index < params.size() ? params[index] : std::string();
}

// The empty case is handled apart because begin() + 1 would pass the end of an empty vector.
Params Tail(const Params& params) {
  return params.empty() ? Params{} : Params(params.begin() + 1, params.end());
}

shim::Response Get(shim::Stub& stub, const Params& params) {
  auto value = stub.GetState(At(params, 0));
  if (!value) return shim::Error(value.error());
  // The outer check was for a failed call; this one is for a key without a value. A stored text
  // "none" gives the same response.
  return shim::Success(*value ? **value : "none");
}

shim::Response Put(shim::Stub& stub, const Params& params) {
  auto put = stub.PutState(At(params, 0), At(params, 1));
  if (!put) return shim::Error(put.error());
  return shim::Success("ok");
}

shim::Response Key(shim::Stub& stub, const Params& params) {
  auto key = stub.CreateCompositeKey(At(params, 0), Tail(params));
  if (!key) return shim::Error(key.error());
  return shim::Success(*key);
}

shim::Response Range(shim::Stub& stub, const Params& params) {
  auto scan = stub.GetStateByPartialCompositeKey(At(params, 0), Tail(params));
  if (!scan) return shim::Error(scan.error());
  std::string listing;
  // The limit is tested first, so after 64 entries HasNext is not called again and the shortened
  // listing still counts as success.
  for (int taken = 0; taken < kMaxEntries && (*scan)->HasNext(); ++taken) {
    auto kv = (*scan)->Next();
    if (!kv) return shim::Error(kv.error());
    // Entries a=1 and b=2 give "a=1;b=2;". Separators inside keys or values are not escaped.
    listing += kv->key + "=" + kv->value + ";";
  }
  return shim::Success(listing);
}

}  // namespace

shim::Response StubChaincode::Init(shim::Stub& stub) {
  auto [function, params] = stub.GetFunctionAndParameters();
  if (function == "fail") return shim::Error(At(params, 0));
  return shim::Success("init");
}

shim::Response StubChaincode::Invoke(shim::Stub& stub) {
  auto [function, params] = stub.GetFunctionAndParameters();
  if (function == "get") return Get(stub, params);
  if (function == "put") return Put(stub, params);
  if (function == "key") return Key(stub, params);
  if (function == "range") return Range(stub, params);
  if (function == "fail") return shim::Error(At(params, 0));
  return shim::Error(function + " is no operation");
}

}  // namespace fuzzing
