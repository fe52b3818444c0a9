// Writing members: one writer per member type, and each record written from
// its field table in declaration order, every field every time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/detail/emit.h"
#include "json/fields.h"

namespace json::detail {

// Carries the output and the failure text through the nested writers. The output is the caller's
// own string, so a failed write leaves partial text in it; json::Write cuts it back to its
// starting length and moves the failure text out.
struct Emitter {
  std::string& out;
  std::string failure;
};

template <class M>
struct MemberWriter;

// Declared ahead because the member writers for records and maps call it, while its own definition
// reaches them again through the field table.
template <RecordType T>
bool WriteObject(Emitter& e, const T& record);

template <>
struct MemberWriter<uint64_t> {
  static bool Write(Emitter& e, uint64_t value) {
    AppendInteger(e.out, value);
    return true;
  }
};

template <>
struct MemberWriter<int64_t> {
  static bool Write(Emitter& e, int64_t value) {
    AppendInteger(e.out, value);
    return true;
  }
};

template <>
struct MemberWriter<double> {
  static bool Write(Emitter& e, double value) {
    // NaN and the infinities append nothing and return false. That false passes up through each
    // enclosing list, map and record and stops the walk, so the text set here is the one reported.
    if (AppendDouble(e.out, value)) return true;
    e.failure = UnsupportedDouble(value);
    return false;
  }
};

template <>
struct MemberWriter<std::string> {
  static bool Write(Emitter& e, const std::string& value) {
    AppendText(e.out, value);
    return true;
  }
};

template <class E>
struct MemberWriter<std::optional<std::vector<E>>> {
  // An absent list is written as null and a present but empty one as [], so the two stay distinct.
  static bool Write(Emitter& e, const std::optional<std::vector<E>>& value) {
    if (!value) {
      e.out += "null";
      return true;
    }
    e.out += '[';
    bool first = true;
    for (const E& element : *value) {
      if (!first) e.out += ',';
      first = false;
      if (!MemberWriter<E>::Write(e, element)) return false;
    }
    e.out += ']';
    return true;
  }
};

template <RecordType R>
struct MemberWriter<R> {
  static bool Write(Emitter& e, const R& value) {
    return WriteObject(e, value);
  }
};

template <RecordType R>
struct MemberWriter<std::optional<R>> {
  static bool Write(Emitter& e, const std::optional<R>& value) {
    if (!value) {
      e.out += "null";
      return true;
    }
    return WriteObject(e, *value);
  }
};

// std::map keeps its keys in ascending byte order already.
template <RecordType R>
struct MemberWriter<std::map<std::string, R>> {
  // A map has no absent state, so an empty one is written as {} and never as null.
  static bool Write(Emitter& e, const std::map<std::string, R>& value) {
    e.out += '{';
    bool first = true;
    for (const auto& [key, element] : value) {
      if (!first) e.out += ',';
      first = false;
      // Keys are escaped like any other text. Two keys that differ only in invalid UTF-8 bytes can
      // therefore come out as the same name.
      AppendText(e.out, key);
      e.out += ':';
      if (!WriteObject(e, element)) return false;
    }
    e.out += '}';
    return true;
  }
};

// The text written before each field's value: {"key": for the first field,
// ,"key": for the others. Made once per record type.
template <RecordType T>
struct FieldWriters {
  using Fields = std::remove_cvref_t<decltype(Record<T>::fields)>;
  static constexpr size_t kCount = std::tuple_size_v<Fields>;

  // The strings are built on the first call for a record type and shared by later writes;
  // initialising a local static is safe between threads.
  static const std::array<std::string, kCount>& Prefixes() {
    static const std::array<std::string, kCount> prefixes = [] {
      std::array<std::string, kCount> made;
      size_t i = 0;
      // The fold runs left to right, and i is raised last, so the steps for one field all use the
      // same slot.
      std::apply(
          [&](const auto&... field) {
            ((made[i] = i == 0 ? "{" : ",", AppendText(made[i], field.key),
              made[i] += ':', ++i),
             ...);
          },
          Record<T>::fields);
      return made;
    }();
    return prefixes;
  }

  template <size_t... I>
  static bool WriteAll(Emitter& e, const T& record, std::index_sequence<I...>) {
    const auto& prefixes = Prefixes();
    // Each step appends the prefix, then the value; && stops at the first failure, leaving later
    // fields unwritten. Fields a = 1 and b = 2 give {"a":1,"b":2 here, without the closing brace.
    return ((e.out += prefixes[I],
             MemberWriter<std::remove_cvref_t<
                 decltype(record.*(std::get<I>(Record<T>::fields).member))>>::
                 Write(e, record.*(std::get<I>(Record<T>::fields).member))) &&
            ...);
  }
};

template <RecordType T>
bool WriteObject(Emitter& e, const T& record) {
  using Writers = FieldWriters<T>;
  // The opening brace comes from the first field's prefix, so a record without fields has to write
  // both braces itself.
  if constexpr (Writers::kCount == 0) {
    e.out += "{}";
    return true;
  } else {
    if (!Writers::WriteAll(e, record,
                           std::make_index_sequence<Writers::kCount>{})) {
      return false;
    }
    e.out += '}';
    return true;
  }
}

}  // namespace json::detail
