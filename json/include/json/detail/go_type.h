// The type names that kind-mismatch failure texts give for each member type,
// worded as Go's encoding/json words them (uint64, []string, main.Record...).
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json/fields.h"

namespace json::detail {

template <class M>
struct GoType;

template <>
struct GoType<uint64_t> {
  static std::string Name() { return "uint64"; }
};
template <>
struct GoType<int64_t> {
  static std::string Name() { return "int64"; }
};
template <>
struct GoType<double> {
  static std::string Name() { return "float64"; }
};
template <>
struct GoType<std::string> {
  static std::string Name() { return "string"; }
};
template <RecordType R>
struct GoType<R> {
  static std::string Name() { return "main." + std::string(Record<R>::name); }
};
// A record reference names the record itself: the reference is filled in
// before the value is looked at.
template <RecordType R>
struct GoType<std::optional<R>> {
  static std::string Name() { return GoType<R>::Name(); }
};
template <class E>
struct GoType<std::optional<std::vector<E>>> {
  static std::string Name() { return "[]" + GoType<E>::Name(); }
};
template <RecordType R>
struct GoType<std::map<std::string, R>> {
  static std::string Name() { return "map[string]" + GoType<R>::Name(); }
};

// Built once per member type.
template <class M>
const std::string& GoTypeName() {
  static const std::string name = GoType<M>::Name();
  return name;
}

}  // namespace json::detail
