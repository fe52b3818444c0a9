// The definitions behind json::Read and json::Write: one walk of the input or
// of the record, driven by the record's field table.
#pragma once

#include <string>
#include <string_view>

#include "json/detail/record_reader.h"
#include "json/detail/record_writer.h"
#include "json/detail/scanner.h"

namespace json {

template <RecordType T>
Result<void> Read(std::string_view input, T& record) {
  detail::Scanner scanner(input);
  if (!detail::ReadDocument(scanner, record)) return Fail(scanner.failure());
  if (scanner.has_mismatch()) return Fail(scanner.mismatch());
  return {};
}

template <RecordType T>
Result<void> Write(const T& record, std::string& out) {
  const size_t start = out.size();
  detail::Emitter emitter{out, {}};
  if (!detail::WriteObject(emitter, record)) {
    out.resize(start);
    return Fail(std::move(emitter.failure));
  }
  return {};
}

}  // namespace json
