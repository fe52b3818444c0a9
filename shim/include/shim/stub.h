// What a chaincode sees of one call: its function name and parameters and the
// world state of the call's channel. The host library hands a fresh stub to
// each call; contract tests use an in-memory one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shim/result.h"

namespace shim {

// One entry of a state range query.
struct KV {
  std::string name_space;
  std::string key;
  std::string value;
};

// A running partial-key scan. HasNext sends nothing; Next may fetch the next
// batch from the peer.
class StateIterator {
 public:
  virtual ~StateIterator() = default;
  virtual bool HasNext() = 0;
  virtual Result<KV> Next() = 0;
};

class Stub {
 public:
  virtual ~Stub() = default;

  // The first argument as the function name, the others as parameters.
  virtual std::pair<std::string, std::vector<std::string>>
  GetFunctionAndParameters() const = 0;

  // The value under key; no value when the key holds nothing.
  virtual Result<std::optional<std::string>> GetState(std::string_view key) = 0;

  virtual Result<void> PutState(std::string_view key,
                                std::string_view value) = 0;

  virtual Result<std::string> CreateCompositeKey(
      std::string_view object_type,
      const std::vector<std::string>& attributes) = 0;

  virtual Result<std::unique_ptr<StateIterator>> GetStateByPartialCompositeKey(
      std::string_view object_type,
      const std::vector<std::string>& attributes) = 0;
};

}  // namespace shim
