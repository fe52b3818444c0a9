// Fuzz target of the JSON reader for one of the contract's record types
// (VANTREL_FUZZ_RECORD names it; each type is a target of its own): any input
// is read into a fresh record or refused with a failure text; a record read
// is written, read again and written again, giving the same record and the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json/json.h"
#include "same_record.h"
#include "vantrel_chain/records.h"

namespace fuzzing {
namespace {

using Record = vantrel::VANTREL_FUZZ_RECORD;

[[noreturn]] void Broken(const char* what, std::string_view detail) {
  std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

void RoundTrip(std::string_view input) {
  Record first{};
  auto read = json::Read(input, first);
  if (!read) {
    if (read.error().empty()) Broken("a refusal without text", input);
    return;
  }
  auto written = json::Encode(first);
  if (!written) Broken("a record read does not write", written.error());
  Record second{};
  if (auto again = json::Read(*written, second); !again) {
    Broken("the written form does not read", again.error());
  }
  if (!Same(first, second)) Broken("the record read back differs", *written);
  auto rewritten = json::Encode(second);
  if (!rewritten || *rewritten != *written) {
    Broken("the written form is not stable", *written);
  }
}

}  // namespace
}  // namespace fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::RoundTrip(
      std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
