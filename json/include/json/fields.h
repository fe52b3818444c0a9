// How a record type states its JSON form: once, as a table of (JSON key,
// member) in declaration order. The reader and the writer both work from it.
//
//   template <> struct json::Record<CompanyInfo> {
//     static constexpr std::string_view name = "CompanyInfo";
//     static constexpr auto fields = std::make_tuple(
//         json::Field("id", &CompanyInfo::Id), ...);
//   };
//
// Member types: uint64_t, int64_t, double, std::string,
// std::optional<std::vector<std::string>>, std::optional<std::vector<R>>,
// R and std::optional<R> for a nested record, std::map<std::string, R>,
// where R is itself a record type.
#pragma once

#include <concepts>
#include <string_view>
#include <tuple>

namespace json {

template <class T>
struct Record;  // specialised once for each record type

template <class Owner, class Member>
struct Field {
  constexpr Field(std::string_view k, Member Owner::*m) : key(k), member(m) {}
  std::string_view key;
  Member Owner::*member;
};

template <class T>
concept RecordType = requires {
  { Record<T>::name } -> std::convertible_to<std::string_view>;
  Record<T>::fields;
};

}  // namespace json
