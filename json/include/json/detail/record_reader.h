// Reading values into members: one reader per member type, and the field
// table of each record turned into (key, reader) pairs for member matching.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/detail/go_type.h"
#include "json/detail/scanner.h"
#include "json/fields.h"

namespace json::detail {

inline bool BeginsNumber(int c) { return c == '-' || (c >= '0' && c <= '9'); }

template <class M>
struct MemberReader;

template <RecordType T>
bool ReadObject(Scanner& s, T& record, const FieldPath* parent);

template <class Number, bool (*parse)(std::string_view, Number&)>
bool ReadNumber(Scanner& s, Number& value, const FieldPath* path) {
  const int c = s.BeginValue();
  if (c < 0) return false;
  if (BeginsNumber(c)) {
    std::string_view literal;
    if (!s.ScanNumber(literal)) return false;
    Number parsed{};
    if (parse(literal, parsed)) {
      value = parsed;
    } else if (!s.has_mismatch()) {
      s.Mismatch("number " + std::string(literal), path, GoTypeName<Number>());
    }
    return true;
  }
  if (c == 'n') return s.ScanLiteral("null");
  return s.MismatchValue(c, path, GoTypeName<Number>());
}

template <>
struct MemberReader<uint64_t> {
  static bool Read(Scanner& s, uint64_t& value, const FieldPath* path) {
    return ReadNumber<uint64_t, ParseUnsigned>(s, value, path);
  }
};

template <>
struct MemberReader<int64_t> {
  static bool Read(Scanner& s, int64_t& value, const FieldPath* path) {
    return ReadNumber<int64_t, ParseSigned>(s, value, path);
  }
};

template <>
struct MemberReader<double> {
  static bool Read(Scanner& s, double& value, const FieldPath* path) {
    return ReadNumber<double, ParseDouble>(s, value, path);
  }
};

template <>
struct MemberReader<std::string> {
  static bool Read(Scanner& s, std::string& value, const FieldPath* path) {
    const int c = s.BeginValue();
    if (c == '"') return s.ReadString(value);
    if (c < 0) return false;
    if (c == 'n') return s.ScanLiteral("null");
    return s.MismatchValue(c, path, GoTypeName<std::string>());
  }
};

// A list element: null gives an empty text or an all-zero record, whatever
// an earlier occurrence of the list left at that position.
template <class E>
bool ReadElement(Scanner& s, E& element, const FieldPath* path) {
  if (s.Peek() == 'n') {
    element = E{};
    return s.ScanLiteral("null");
  }
  return MemberReader<E>::Read(s, element, path);
}

template <class E>
struct MemberReader<std::optional<std::vector<E>>> {
  static bool Read(Scanner& s, std::optional<std::vector<E>>& value,
                   const FieldPath* path) {
    const int c = s.BeginValue();
    if (c == '[')
      return ReadElements(s, value ? *value : value.emplace(), path);
    if (c < 0) return false;
    if (c == 'n') {
      value.reset();
      return s.ScanLiteral("null");
    }
    return s.MismatchValue(c, path,
                           GoTypeName<std::optional<std::vector<E>>>());
  }

  // The list takes the length of this occurrence; each element is read over
  // the one already at its position.
  static bool ReadElements(Scanner& s, std::vector<E>& list,
                           const FieldPath* path) {
    bool empty = false;
    if (!s.OpenArray(empty)) return false;
    size_t count = 0;
    for (bool more = !empty; more;) {
      if (count == list.size()) list.emplace_back();
      if (!ReadElement(s, list[count], path)) return false;
      ++count;
      if (!s.NextElement(more)) return false;
    }
    if (count < list.size()) list.resize(count);
    return true;
  }
};

template <RecordType R>
struct MemberReader<R> {
  static bool Read(Scanner& s, R& value, const FieldPath* path) {
    const int c = s.BeginValue();
    if (c == '{') return ReadObject(s, value, path);
    if (c < 0) return false;
    if (c == 'n') return s.ScanLiteral("null");
    return s.MismatchValue(c, path, GoTypeName<R>());
  }
};

template <RecordType R>
struct MemberReader<std::optional<R>> {
  static bool Read(Scanner& s, std::optional<R>& value, const FieldPath* path) {
    const int c = s.BeginValue();
    if (c == '{') return ReadObject(s, value ? *value : value.emplace(), path);
    if (c < 0) return false;
    if (c == 'n') {
      value.reset();
      return s.ScanLiteral("null");
    }
    return s.MismatchValue(c, path, GoTypeName<std::optional<R>>());
  }
};

// Each member gives a fresh record that replaces any earlier one of its name.
template <RecordType R>
struct MemberReader<std::map<std::string, R>> {
  using Map = std::map<std::string, R>;
  static bool Read(Scanner& s, Map& value, const FieldPath* path) {
    const int c = s.BeginValue();
    if (c == '{') return ReadMembers(s, value, path);
    if (c < 0) return false;
    if (c == 'n') {
      value.clear();
      return s.ScanLiteral("null");
    }
    return s.MismatchValue(c, path, GoTypeName<Map>());
  }

  static bool ReadMembers(Scanner& s, Map& map, const FieldPath* path) {
    bool empty = false;
    if (!s.OpenObject(empty)) return false;
    for (bool more = !empty; more;) {
      std::string_view name;
      if (!s.ReadName(name) || !s.NameColon()) return false;
      if (!MemberReader<R>::Read(s, FreshElement(map, name), path)) {
        return false;
      }
      if (!s.NextMember(more)) return false;
    }
    return true;
  }

  // A fresh record under the name, in place of any earlier one. Names that
  // come in ascending order go straight to the end of the map.
  static R& FreshElement(Map& map, std::string_view name) {
    if (map.empty() || std::string_view(map.rbegin()->first) < name) {
      return map.try_emplace(map.end(), std::string(name))->second;
    }
    auto [at, inserted] = map.try_emplace(std::string(name));
    if (!inserted) at->second = R{};
    return at->second;
  }
};

// The field table of a record as (key, reader) pairs, in declaration order.
template <RecordType T>
struct FieldReaders {
  using Fields = std::remove_cvref_t<decltype(Record<T>::fields)>;
  static constexpr size_t kCount = std::tuple_size_v<Fields>;
  using ReadFn = bool (*)(Scanner&, T&, const FieldPath*);
  struct Entry {
    std::string_view key;
    ReadFn read;
  };

  template <size_t I>
  static bool ReadField(Scanner& s, T& record, const FieldPath* parent) {
    constexpr auto& field = std::get<I>(Record<T>::fields);
    using Member = std::remove_cvref_t<decltype(record.*(field.member))>;
    const FieldPath path{parent, Record<T>::name, field.key};
    return MemberReader<Member>::Read(s, record.*(field.member), &path);
  }

  template <size_t... I>
  static constexpr std::array<Entry, kCount> Make(std::index_sequence<I...>) {
    return {Entry{std::get<I>(Record<T>::fields).key, &ReadField<I>}...};
  }

  static constexpr std::array<Entry, kCount> entries =
      Make(std::make_index_sequence<kCount>{});

  // The field a member name fills: the exact key first (trying the field
  // after the last one filled before all others), then the first key equal
  // without regard to case; -1 for none.
  static int Find(std::string_view name, size_t hint) {
    if (hint < kCount && SameBytes(entries[hint].key, name)) {
      return static_cast<int>(hint);
    }
    for (size_t i = 0; i < kCount; ++i) {
      if (SameBytes(entries[i].key, name)) return static_cast<int>(i);
    }
    for (size_t i = 0; i < kCount; ++i) {
      if (FoldEquals(entries[i].key, name)) return static_cast<int>(i);
    }
    return -1;
  }

  // Keys are short: comparing in line beats a call to memcmp.
  static bool SameBytes(std::string_view key, std::string_view name) {
    if (key.size() != name.size()) return false;
    for (size_t i = 0; i < key.size(); ++i) {
      if (key[i] != name[i]) return false;
    }
    return true;
  }
};

// At '{': reads the members over the record; unknown ones are skipped.
template <RecordType T>
bool ReadObject(Scanner& s, T& record, const FieldPath* parent) {
  using Readers = FieldReaders<T>;
  bool empty = false;
  if (!s.OpenObject(empty)) return false;
  size_t hint = 0;
  for (bool more = !empty; more;) {
    std::string_view name;
    if (!s.ReadName(name) || !s.NameColon()) return false;
    const int index = Readers::Find(name, hint);
    if (index < 0) {
      if (!s.SkipValue()) return false;
    } else {
      hint = static_cast<size_t>(index) + 1;
      if (!Readers::entries[static_cast<size_t>(index)].read(s, record,
                                                             parent)) {
        return false;
      }
    }
    if (!s.NextMember(more)) return false;
  }
  return true;
}

// The whole document: an object or null, then nothing but whitespace.
template <RecordType T>
bool ReadDocument(Scanner& s, T& record) {
  const int c = s.BeginValue();
  if (c < 0) return false;
  bool ok = true;
  if (c == '{') {
    ok = ReadObject(s, record, nullptr);
  } else if (c == 'n') {
    ok = s.ScanLiteral("null");
  } else {
    ok = s.MismatchValue(c, nullptr, GoTypeName<T>());
  }
  return ok && s.EndDocument();
}

}  // namespace json::detail
