// Fuzz target of the JSON reader: any input gives a value or a failure text,
// never a crash; a value written, read back and written again gives the same
// bytes. The first byte picks the record type.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "json/json.h"
#include "vantrel_chain/records.h"

namespace fuzzing {

// A record with a record reference, the one member kind the contract's
// records do not use.
struct Wrapper {
  std::optional<vantrel::ChipPacking> Packing;
  std::optional<vantrel::TransferList> List;
};

}  // namespace fuzzing

template <>
struct json::Record<fuzzing::Wrapper> {
  using T = fuzzing::Wrapper;
  static constexpr std::string_view name = "Wrapper";
  static constexpr auto fields = std::make_tuple(
      json::Field("packing", &T::Packing), json::Field("list", &T::List));
};

namespace fuzzing {
namespace {

[[noreturn]] void Broken(const char* what, std::string_view detail) {
  std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()),
               detail.data());
  std::abort();
}

template <class T>
void RoundTrip(std::string_view input) {
  T record{};
  auto read = json::Read(input, record);
  if (!read) {
    if (read.error().empty()) Broken("empty failure text", input);
    return;
  }
  auto first = json::Encode(record);
  if (!first) Broken("a read record does not write", first.error());
  T again{};
  if (auto reread = json::Read(*first, again); !reread) {
    Broken("written form does not read back", reread.error());
  }
  auto second = json::Encode(again);
  if (!second || *second != *first) Broken("round trip is not stable", *first);
}

}  // namespace
}  // namespace fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1,
                               size - 1);
  switch (data[0] % 6) {
    case 0:
      fuzzing::RoundTrip<vantrel::CompanyInfo>(input);
      break;
    case 1:
      fuzzing::RoundTrip<vantrel::InvoiceInfoDto>(input);
      break;
    case 2:
      fuzzing::RoundTrip<vantrel::BizInfoDto>(input);
      break;
    case 3:
      fuzzing::RoundTrip<vantrel::ChipUsedDto>(input);
      break;
    case 4:
      fuzzing::RoundTrip<vantrel::TransferList>(input);
      break;
    default:
      fuzzing::RoundTrip<fuzzing::Wrapper>(input);
  }
  return 0;
}
