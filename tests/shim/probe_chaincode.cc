// A probe chaincode for the host library's process tests: Invoke performs the
// stub operation its function name selects and answers the outcome, so the
// host library is driven without the contract.
//   get KEY                 -> "value:" + value, or "none"
//   put KEY VALUE           -> "ok"
//   key TYPE ATTR...        -> the composite key
//   range TYPE ATTR...      -> every entry while has-next, as KEY=VALUE;
//   drain TYPE ATTR...      -> next until it fails, then "end: " + failure
// Init answers "probe", or with "status CODE MESSAGE" that status and message.
// A failure is answered as an error response with the failure text.
#include <unistd.h>

#include <string>
#include <vector>

#include "shim/chaincode.h"
#include "shim/start.h"

namespace {

using Params = std::vector<std::string>;

std::vector<std::string> Tail(const Params& params) {
  return params.empty() ? Params{} : Params(params.begin() + 1, params.end());
}

shim::Response Get(shim::Stub& stub, const Params& params) {
  auto value = stub.GetState(params.at(0));
  if (!value) return shim::Error(value.error());
  return shim::Success(*value ? "value:" + **value : "none");
}

shim::Response Put(shim::Stub& stub, const Params& params) {
  auto put = stub.PutState(params.at(0), params.at(1));
  if (!put) return shim::Error(put.error());
  return shim::Success("ok");
}

shim::Response Key(shim::Stub& stub, const Params& params) {
  auto key = stub.CreateCompositeKey(params.at(0), Tail(params));
  if (!key) return shim::Error(key.error());
  return shim::Success(*key);
}

shim::Response Range(shim::Stub& stub, const Params& params, bool drain) {
  auto scan = stub.GetStateByPartialCompositeKey(params.at(0), Tail(params));
  if (!scan) return shim::Error("start: " + scan.error());
  std::string listing;
  while (drain || (*scan)->HasNext()) {
    auto kv = (*scan)->Next();
    if (!kv) {
      if (drain) return shim::Success(listing + "end: " + kv.error());
      return shim::Error("next: " + kv.error());
    }
    listing += kv->key + "=" + kv->value + ";";
  }
  return shim::Success(listing);
}

class Probe : public shim::Chaincode {
 public:
  shim::Response Init(shim::Stub& stub) override {
    auto [function, params] = stub.GetFunctionAndParameters();
    if (function == "status" && params.size() == 2) {
      return shim::Response{std::stoi(params[0]), params[1], {}};
    }
    return shim::Success("probe");
  }

  shim::Response Invoke(shim::Stub& stub) override {
    auto [function, params] = stub.GetFunctionAndParameters();
    if (function == "get" && params.size() == 1) return Get(stub, params);
    if (function == "put" && params.size() == 2) return Put(stub, params);
    if (function == "key" && !params.empty()) return Key(stub, params);
    if (function == "range" && !params.empty()) {
      return Range(stub, params, false);
    }
    if (function == "drain" && !params.empty())
      return Range(stub, params, true);
    return shim::Error("probe: unknown operation");
  }
};

}  // namespace

int main(int argc, char** argv) {
  static Probe probe;
  auto started = shim::Start(probe, argc, argv);
  if (!started) {
    std::string line = "Error starting probe: " + started.error();
    [[maybe_unused]] auto written =
        ::write(STDOUT_FILENO, line.data(), line.size());
  }
  return 0;
}
