// How fast composite keys are formed and checked: the chip-use key of every
// "addUseInfo", the partial key of every transfer list, and a key whose
// attributes are long or outside ASCII.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "shim/composite_key.h"

namespace {

void BM_ChipUseKey(benchmark::State& state) {
  const std::vector<std::string> attributes{"L-0001", "S-000123"};
  for (auto _ : state) {
    auto key = shim::CreateCompositeKey("used_key", attributes);
    benchmark::DoNotOptimize(key);
  }
}
BENCHMARK(BM_ChipUseKey);

void BM_PartialKeyAndRangeEnd(benchmark::State& state) {
  const std::vector<std::string> attributes{"L-0001"};
  for (auto _ : state) {
    auto key = shim::CreateCompositeKey("used_key", attributes);
    std::string end = shim::RangeEndKey(*key);
    benchmark::DoNotOptimize(end);
  }
}
BENCHMARK(BM_PartialKeyAndRangeEnd);

// Attributes of the given length in bytes: ASCII, or three-byte characters.
void BM_LongAttributes(benchmark::State& state) {
  const auto length = static_cast<std::size_t>(state.range(0));
  const bool wide = state.range(1) != 0;
  std::string attribute;
  while (attribute.size() < length) attribute += wide ? "\xE4\xB8\xAD" : "a";
  const std::vector<std::string> attributes{attribute, attribute};
  for (auto _ : state) {
    auto key = shim::CreateCompositeKey("used_key", attributes);
    benchmark::DoNotOptimize(key);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(2 * attribute.size()));
}
BENCHMARK(BM_LongAttributes)
    ->Args({64, 0})
    ->Args({64, 1})
    ->Args({4096, 0})
    ->Args({4096, 1});

}  // namespace
