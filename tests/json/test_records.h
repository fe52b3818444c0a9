// Record types of the JSON tests: one of each member kind, shaped like the
// contract's records but owned by the tests.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "json/fields.h"

namespace jt {

// Sits before Sample and Holder, which contain it by value. The tests brace-initialize it by
// position, as in {"s", "i", 3}, so the member order matters.
struct Packing {
  std::string Sno;
  std::string Info;
  uint64_t Count = 0;
};

struct Sample {
  // The initializers matter: without them a default-made record would hold indeterminate numbers,
  // and members absent from the input would be compared with garbage.
  uint64_t Id = 0;
  int64_t Status = 0;
  double Amount = 0;
  std::string Name;
  // The optional keeps an absent list, written null, apart from an empty one, written [].
  std::optional<std::vector<std::string>> Keys;
  std::optional<std::vector<Packing>> Chips;
};

struct Holder {
  Sample Inner;
  std::optional<Packing> Maybe;
  // std::map holds the keys in ascending byte order, which is the order the tests expect in the
  // output.
  std::map<std::string, Packing> Uses;
  std::string Task;
  std::string Desk;
};

// Two keys that differ only by case: an exact match wins over the first
// case-insensitive one.
struct Twin {
  std::string Upper;
  std::string Lower;
};

}  // namespace jt

template <>
struct json::Record<jt::Packing> {
  using T = jt::Packing;
  static constexpr std::string_view name = "Packing";
  // The tuple order is the order of writing, and the strings here are the JSON names; the C++
  // member names do not appear in the output.
  static constexpr auto fields = std::make_tuple(
      json::Field("chipSno", &T::Sno), json::Field("packInfo", &T::Info),
      json::Field("packCount", &T::Count));
};

template <>
struct json::Record<jt::Sample> {
  using T = jt::Sample;
  // This name is the one that starts the place in mismatch messages, as in Sample.id.
  static constexpr std::string_view name = "Sample";
  static constexpr auto fields = std::make_tuple(
      json::Field("id", &T::Id), json::Field("status", &T::Status),
      json::Field("amount", &T::Amount), json::Field("name", &T::Name),
      json::Field("Keys", &T::Keys), json::Field("chips", &T::Chips));
};

template <>
struct json::Record<jt::Holder> {
  using T = jt::Holder;
  static constexpr std::string_view name = "Holder";
  static constexpr auto fields = std::make_tuple(
      json::Field("inner", &T::Inner), json::Field("maybe", &T::Maybe),
      json::Field("uses", &T::Uses), json::Field("task", &T::Task),
      json::Field("desk", &T::Desk));
};

template <>
struct json::Record<jt::Twin> {
  using T = jt::Twin;
  static constexpr std::string_view name = "Twin";
  // KEY stands first, so an inexact spelling such as Key goes to Upper.
  static constexpr auto fields = std::make_tuple(json::Field("KEY", &T::Upper),
                                                 json::Field("key", &T::Lower));
};
