// The record write procedure behind every add and update transaction: count,
// decode into a fresh record, key check, key, store, answer. Each record kind
// gives it a table of slot values; the procedure itself is written once here.
#pragma once

#include <string>
#include <string_view>

#include "json/json.h"
#include "shim/response.h"
#include "shim/stub.h"
#include "vantrel/result.h"
#include "vantrel_chain/args.h"
#include "vantrel_chain/format.h"
#include "vantrel_chain/store.h"

namespace vantrel {

template <class R>
struct WriteSlots {
  std::string_view count_message;
  std::string_view decode_format;  // one %s: the reader's failure text
  bool (*key_check)(const R&);
  std::string_view check_message;
  Result<std::string> (*key)(const R&, shim::Stub&);
  std::string_view key_error_prefix;  // empty where forming cannot fail
  std::string_view write_prefix;
  std::string R::*name_field;
  std::string_view success_suffix;
};

template <json::RecordType R>
shim::Response WriteRecord(const WriteSlots<R>& slots, const Args& args,
                           shim::Stub& stub) {
  if (args.size() != 1) return shim::Error(std::string(slots.count_message));
  R record{};
  if (auto read = json::Read(args.front(), record); !read) {
    return shim::Error(Format(slots.decode_format, {read.error()}));
  }
  if (!slots.key_check(record)) {
    return shim::Error(std::string(slots.check_message));
  }
  auto key = slots.key(record, stub);
  if (!key) {
    return shim::Error(std::string(slots.key_error_prefix) + key.error());
  }
  if (auto put = putStateStruct(*key, record, stub); !put) {
    return shim::Error(std::string(slots.write_prefix) + put.error());
  }
  std::string payload = "put ";
  payload += record.*slots.name_field;
  payload += slots.success_suffix;
  return shim::Success(std::move(payload));
}

}  // namespace vantrel
