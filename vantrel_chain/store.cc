/*
 * Folds world-state outcomes into Results, so a caller handles an absent key, reported as
 * kEmptyQuery, the same way as a failed read.
 */
#include "vantrel_chain/store.h"

#include <optional>
#include <utility>

#include "vantrel_chain/format.h"

namespace vantrel {
namespace {

constexpr std::string_view kMarshalFail = " %s json marshal data fail,err: %s";
constexpr std::string_view kPutStateFail = "putState %s data fail,err: %s";

}  // namespace

bool IsBlank(std::string_view text) { return text.empty() || text == " "; }

Result<void> PutEncoded(std::string_view key, Result<std::string> encoded,
                        shim::Stub& stub) {
  if (!encoded) return Fail(Format(kMarshalFail, {key, encoded.error()}));
  // Reached only once encoding has succeeded, so a failed encoding leaves the state untouched.
  if (auto put = stub.PutState(key, *encoded); !put) {
    return Fail(Format(kPutStateFail, {key, put.error()}));
  }
  return {};
}

Result<std::string> getStateByte(std::string_view key, shim::Stub& stub) {
  auto read = stub.GetState(key);
  if (!read) return Fail(std::move(read).error());
  if (!read->has_value()) return Fail(std::string(kEmptyQuery));
  // The first star opens the Result, the second the optional inside it; both were checked above.
  return std::move(**read);
}

}  // namespace vantrel
