// Running one transaction of the contract on an in-memory stub, and the
// shared runner for the tables of write cases of each record kind.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "memory_stub.h"
#include "shim/response.h"
#include "vantrel_chain/vantrel.h"

namespace shim {

inline std::ostream& operator<<(std::ostream& out, const Response& response) {
  return out << "{status " << response.status << ", message \""
             << response.message << "\", payload \"" << response.payload
             << "\"}";
}

}  // namespace shim

namespace vantrel::testing {

// The call's arguments: the function name followed by its parameters.
inline shim::Response Call(MemoryStub& stub, std::string_view function,
                           std::vector<std::string> params = {}) {
  params.insert(params.begin(), std::string(function));
  stub.SetArguments(std::move(params));
  Vantrel contract;
  return contract.Invoke(stub);
}

inline shim::Response Stored(std::string payload) {
  return shim::Success(std::move(payload));
}

// One row of a write table: the parameters, optionally a failure text for
// the state write, the answer, and the one write that must be made (none
// when the call must send nothing).
struct WriteCase {
  std::string label;
  std::vector<std::string> params;
  shim::Response answer;
  std::optional<std::pair<std::string, std::string>> put;
  std::optional<std::string> store_failure = std::nullopt;
};

// Runs the case under each transaction name on a fresh world state: every
// name must give the same answer and make the same single request.
inline void RunWriteCase(const std::vector<std::string_view>& names,
                         const WriteCase& row) {
  for (std::string_view name : names) {
    SCOPED_TRACE(std::string(name) + ": " + row.label);
    MemoryStub stub;
    if (row.store_failure) stub.FailRequest(0, *row.store_failure);
    EXPECT_EQ(Call(stub, name, row.params), row.answer);
    if (!row.put) {
      EXPECT_TRUE(stub.requests().empty());
      EXPECT_TRUE(stub.world().empty());
      continue;
    }
    EXPECT_EQ(stub.requests(), std::vector<Request>{Request::Put(
                                   row.put->first, row.put->second)});
    if (row.store_failure) {
      EXPECT_TRUE(stub.world().empty());
    } else {
      EXPECT_EQ(stub.world(), MemoryStub::World({*row.put}));
    }
  }
}

// A second write under the same key replaces the first whole, whichever name
// each write uses.
inline void RunReplacement(std::string_view first_name,
                           std::string_view second_name,
                           const std::string& first, const std::string& second,
                           const std::string& key, const std::string& stored) {
  SCOPED_TRACE(std::string(first_name) + " then " + std::string(second_name));
  MemoryStub stub;
  ASSERT_EQ(Call(stub, first_name, {first}).status, shim::kOk);
  ASSERT_EQ(Call(stub, second_name, {second}).status, shim::kOk);
  EXPECT_EQ(stub.world(), MemoryStub::World({{key, stored}}));
}

}  // namespace vantrel::testing
