// Decoding and re-encoding the benchmark documents with the field-table
// codec; throughput in input bytes and documents per second.
#include <benchmark/benchmark.h>

#include <string>

#include "documents.h"
#include "json/json.h"

namespace bench_json {
namespace {

// T has to be the record type that the document at this index was written from, and the index must
// be below kDocumentCount, as nothing here checks it.
template <class T>
void DecodeEncode(benchmark::State& state, int index) {
  const Document& document = Documents()[index];
  std::string out;
  for (auto _ : state) {
    // A new record per iteration keeps values of the previous decode out of this one; building and
    // destroying it is timed too.
    T record{};
    if (!json::Read(document.bytes, record)) {
      state.SkipWithError("read failed");
      return;
    }
    // Emptying the string keeps its buffer, so later iterations measure writing and not the growth
    // of the output.
    out.clear();
    if (!json::Write(record, out)) {
      state.SkipWithError("write failed");
      return;
    }
    benchmark::DoNotOptimize(out.data());
  }
  // Compares the last output byte for byte, which ties the speed to a lossless round trip with the
  // same field order and formatting.
  if (out != document.bytes) state.SkipWithError("output differs from input");
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(document.bytes.size()));
  state.SetItemsProcessed(state.iterations());
}

template <class T>
void Decode(benchmark::State& state, int index) {
  const Document& document = Documents()[index];
  for (auto _ : state) {
    T record{};
    if (!json::Read(document.bytes, record)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(&record);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(document.bytes.size()));
  state.SetItemsProcessed(state.iterations());
}

// The record is read once before the loop, so only writing is timed. Throughput still counts the
// bytes of the input document.
template <class T>
void Encode(benchmark::State& state, int index) {
  const Document& document = Documents()[index];
  T record{};
  if (!json::Read(document.bytes, record)) state.SkipWithError("read failed");
  std::string out;
  for (auto _ : state) {
    out.clear();
    if (!json::Write(record, out)) state.SkipWithError("write failed");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(document.bytes.size()));
  state.SetItemsProcessed(state.iterations());
}

template <class T>
void RegisterAll(const char* name, int index) {
  const std::string suffix = std::string("/") + name;
  benchmark::RegisterBenchmark(("DecodeEncode" + suffix).c_str(),
                               DecodeEncode<T>, index);
  benchmark::RegisterBenchmark(("Decode" + suffix).c_str(), Decode<T>, index);
  benchmark::RegisterBenchmark(("Encode" + suffix).c_str(), Encode<T>, index);
}

// The initializer runs the registrations during static initialization, before main starts the
// benchmarks; the bool only gives it a place to run. Each index must match the order of the
// entries in Documents(), or a type would be paired with the bytes of another.
const bool registered = [] {
  RegisterAll<vantrel::InvoiceInfoDto>("invoice", 0);
  RegisterAll<vantrel::BizInfoDto>("business", 1);
  RegisterAll<vantrel::TransferList>("transfer_list", 2);
  return true;
}();

}  // namespace
}  // namespace bench_json

BENCHMARK_MAIN();
