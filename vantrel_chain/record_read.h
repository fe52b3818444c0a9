// The record read procedure behind the single-record reads: one key text,
// not blank, looked up under a fixed prefix; the stored bytes come back as
// they are.
#pragma once

#include <string>
#include <string_view>

#include "shim/stub.h"
#include "vantrel/result.h"
#include "vantrel_chain/args.h"

namespace vantrel {

inline constexpr std::string_view kBlankSearchKey =
    "search key can not is null";

struct ReadSlots {
  std::string_view count_message;
  std::string_view key_prefix;
};

Result<std::string> ReadRecord(const ReadSlots& slots, const Args& args,
                               shim::Stub& stub);

}  // namespace vantrel
