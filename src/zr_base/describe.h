#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <type_traits>

#include "zr_base/json.h"

/// How records and enums say what their JSON looks like; zr_base/record.h reads and writes them.
///
///     using namespace zr_base::describing;
///
///     constexpr auto describe(Tag<OrderKind>) { return enumeration("sale", "bonus"); }
///     constexpr auto describe(Tag<Seller>) {
///       return record("Seller", required("code", &Seller::code), optional("email", &Seller::email));
///     }
///
/// A member is a string, bool, double, int64_t, uint32_t, uint8_t, uint64_t, FreeJson, a described enum or record,
/// or an optional, vector, set or string-keyed map of those.
namespace zr_base::describing {

template <class T>
struct Tag {};

enum class Presence {
  Required,
  Optional,   ///< None when the key is absent, but the array form may not leave it off.
  Defaulted,  ///< Keeps the member's initial value when absent.
  Flattened,
};

template <class Record, class Member>
struct Field {
  std::string_view key;
  Member Record::*member;
  Presence presence;
  bool is_amount = false;
  bool omitted_when_none = false;

  /// Its doubles may also arrive as numeric texts.
  constexpr Field amount() const { return {key, member, presence, true, omitted_when_none}; }
  /// Written only when it has a value.
  constexpr Field omit_none() const { return {key, member, presence, is_amount, true}; }
};

template <class Record, class Member>
constexpr Field<Record, Member> required(std::string_view key, Member Record::*member) {
  return {key, member, Presence::Required};
}

template <class Record, class Member>
constexpr Field<Record, std::optional<Member>> optional(std::string_view key, std::optional<Member> Record::*member) {
  return {key, member, Presence::Optional};
}

template <class Record, class Member>
constexpr Field<Record, Member> defaulted(std::string_view key, Member Record::*member) {
  return {key, member, Presence::Defaulted};
}

/// A record whose fields stand in the same object as those of the one that holds it.
template <class Record, class Member>
constexpr Field<Record, Member> flatten(Member Record::*member) {
  return {"", member, Presence::Flattened};
}

template <class EachField>
struct RecordTable {
  std::string_view name;
  EachField each_field;
};

/// The order of the fields is that of the array form and of written text.
template <class... Fields>
constexpr auto record(std::string_view name, Fields... fields) {
  auto each_field = [=]([[maybe_unused]] auto visit) { (visit(fields), ...); };
  return RecordTable<decltype(each_field)>{name, each_field};
}

/// A record that has only the array form, and so needs no keys.
template <class... Fields>
constexpr auto tuple(Fields... fields) {
  return record("", fields...);
}

template <std::size_t Count>
struct EnumTable {
  std::array<std::string_view, Count> names;
  bool has_catch_all = false;

  /// Every other text reads as the enumerator that follows the named ones.
  constexpr EnumTable or_other() const { return {names, true}; }
};

/// The texts of the enumerators 0, 1, 2 and so on.
template <class... Names>
constexpr EnumTable<sizeof...(Names)> enumeration(Names... names) {
  return {{names...}};
}

/// For the rare type that no table fits. Either function may be null when that direction is never used.
template <class T>
struct Custom {
  Result<T> (*read)(Json&&);
  Json (*write)(const T&);
};

}  // namespace zr_base::describing

namespace zr_base {

template <class Enum>
inline constexpr auto enum_table = describe(describing::Tag<Enum>{});

/// Empty for a catch-all.
template <class Enum>
constexpr std::string_view enum_name(Enum value) {
  const auto index = static_cast<std::size_t>(value);
  return index < enum_table<Enum>.names.size() ? enum_table<Enum>.names[index] : "";
}

/// The named enumerators, in order.
template <class Enum>
constexpr auto enum_values() {
  std::array<Enum, enum_table<Enum>.names.size()> values{};
  for (std::size_t index = 0; index < values.size(); ++index) values[index] = static_cast<Enum>(index);
  return values;
}

template <class Enum>
constexpr std::optional<Enum> enum_named(std::string_view name) {
  for (Enum value : enum_values<Enum>())
    if (enum_name(value) == name) return value;
  return std::nullopt;
}

}  // namespace zr_base
