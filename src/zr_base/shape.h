/*
 * Describes C++ types as tables that code without templates can follow. `shape_of` builds a type's
 * `Shape` on first use and keeps it for the life of the program, and shapes point to the shapes of
 * their fields and elements. The function pointers in a shape take `void*` and cast back to the
 * type it was built for, so a value must always travel with its own shape. The `read` and `write`
 * functions at the end work from these tables alone.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "zr_base/describe.h"

/// A type's description with the type erased, so that one compiled reader and one writer serve every record.
namespace zr_base::shapes {

struct Shape;

// `key` is a view, so the text behind it must live as long as the shape. `offset` counts bytes
// from the start of the record, and `shape` points to the static object inside `shape_of`.
struct FieldShape {
  std::string_view key;
  std::ptrdiff_t offset;
  const Shape* shape;
  describing::Presence presence;
  bool is_amount;
  bool omitted_when_none;
};

// `kind` decides which group of members is filled. The others stay empty or null, so look at the
// kind before calling through a pointer.
struct Shape {
  enum class Kind { Text, Bool, Float, I64, U64, U32, U8, Free, Enum, Record, Optional, List, Map, Custom };
  using Fill = std::function<bool(void* element)>;
  using Visit = std::function<void(std::string_view key, const void* element)>;

  Kind kind;

  // For a record. An empty name marks a tuple, and `fields` keeps the order of the table, which
  // arrays are read by.
  std::string_view name;
  std::vector<FieldShape> fields;

  // For an enum. An index is a position in `names`; with a catch-all, `names.size()` is valid too.
  std::span<const std::string_view> names;
  bool has_catch_all = false;
  void (*set_index)(void* value, std::size_t index) = nullptr;
  std::size_t (*index)(const void* value) = nullptr;

  // For an optional, a list or a map. `add` calls `fill` on a new element and gives false, with
  // the container unchanged, when that fails; the key matters only to maps.
  const Shape* element = nullptr;
  void (*clear)(void* container) = nullptr;
  bool (*add)(void* container, std::string_view key, const Fill& fill) = nullptr;
  void (*each)(const void* container, const Visit& visit) = nullptr;

  // For a custom type, which converts from and to a whole tree by itself.
  Result<void> (*read)(Json&& json, void* value) = nullptr;
  void (*write)(const void* value, Json& json) = nullptr;
};

template <class T>
const Shape& shape_of();

// Empty unless specialised below, which sends `shape_of` on to its other cases.
template <class T>
inline constexpr std::optional<Shape::Kind> plain_kind;
template <>
inline constexpr std::optional plain_kind<std::string> = Shape::Kind::Text;
template <>
inline constexpr std::optional plain_kind<bool> = Shape::Kind::Bool;
template <>
inline constexpr std::optional plain_kind<double> = Shape::Kind::Float;
template <>
inline constexpr std::optional plain_kind<std::int64_t> = Shape::Kind::I64;
template <>
inline constexpr std::optional plain_kind<std::uint64_t> = Shape::Kind::U64;
template <>
inline constexpr std::optional plain_kind<std::uint32_t> = Shape::Kind::U32;
template <>
inline constexpr std::optional plain_kind<std::uint8_t> = Shape::Kind::U8;
template <>
inline constexpr std::optional plain_kind<FreeJson> = Shape::Kind::Free;

// Asks for the element's shape at once. A type must therefore not contain itself, even through a
// list: `shape_of` would enter its own static again while that is still being built.
template <class Container, class Element, Shape::Kind kind>
Shape container_shape() {
  Shape shape{.kind = kind, .element = &shape_of<Element>()};
  shape.clear = [](void* container) { *static_cast<Container*>(container) = Container{}; };
  shape.add = [](void* erased, [[maybe_unused]] std::string_view key, const Shape::Fill& fill) {
    auto& container = *static_cast<Container*>(erased);
    Element element{};
    if (!fill(&element)) return false;
    // For a map a repeated key replaces the earlier element. Inserting at the end suits sequences
    // and sets alike, and a set drops an element that it already has.
    if constexpr (kind == Shape::Kind::Optional)
      container = std::move(element);
    else if constexpr (kind == Shape::Kind::Map)
      container.insert_or_assign(std::string(key), std::move(element));
    else
      container.insert(container.end(), std::move(element));
    return true;
  };
  shape.each = [](const void* erased, const Shape::Visit& visit) {
    const auto& container = *static_cast<const Container*>(erased);
    if constexpr (kind == Shape::Kind::Optional) {
      if (container) visit("", &*container);
    } else if constexpr (kind == Shape::Kind::Map) {
      for (const auto& [key, element] : container) visit(key, &element);
    } else {
      for (const auto& element : container) visit("", &element);
    }
  };
  return shape;
}

template <class T, class EachField>
Shape described_shape(describing::RecordTable<EachField> table) {
  Shape shape{.kind = Shape::Kind::Record, .name = table.name};
  // Exists only so that addresses can be taken from it: a `std::int64_t` followed by a `bool`
  // gives the offsets 0 and 8. `T` must be default constructible for this.
  const T sample{};
  table.each_field([&](auto field) {
    const auto& member = sample.*field.member;
    shape.fields.push_back({field.key, reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&sample),
                            &shape_of<std::remove_cvref_t<decltype(member)>>(), field.presence, field.is_amount,
                            field.omitted_when_none});
  });
  return shape;
}

// Casts between index and enumerator, so the enumerators must count up from 0 in the order of the
// names: `names[1]` stands for the enumerator of value 1. A catch-all comes right after the last
// named one.
template <class T, std::size_t Count>
Shape described_shape(describing::EnumTable<Count>) {
  return {.kind = Shape::Kind::Enum,
          .names = enum_table<T>.names,
          .has_catch_all = enum_table<T>.has_catch_all,
          .set_index = [](void* value, std::size_t index) { *static_cast<T*>(value) = static_cast<T>(index); },
          .index = [](const void* value) { return static_cast<std::size_t>(*static_cast<const T*>(value)); }};
}

template <class T, class Tree = Json>
Shape described_shape(describing::Custom<T>) {
  // Static, so that the lambdas can use it without a capture; with one they would not convert to
  // plain function pointers.
  static constexpr describing::Custom<T> custom = describe(describing::Tag<T>{});
  return {.kind = Shape::Kind::Custom,
          .read = [](Json&& json, void* value) -> Result<void> {
            *static_cast<T*>(value) = ZR_TRY(custom.read(std::move(json)));
            return {};
          },
          .write = [](const void* value, Tree& json) { json = custom.write(*static_cast<const T*>(value)); }};
}

// The order of the cases matters. `std::string` has an `iterator` and would pass for a list, so
// plain kinds come first; a map has one too, so `mapped_type` is tried before it. What is left
// must have a `value_type`, as `std::optional` does.
template <class T>
const Shape& shape_of() {
  static const Shape shape = [] {
    if constexpr (plain_kind<T>.has_value())
      return Shape{.kind = *plain_kind<T>};
    else if constexpr (requires { describe(describing::Tag<T>{}); })
      return described_shape<T>(describe(describing::Tag<T>{}));
    else if constexpr (requires { typename T::mapped_type; })
      return container_shape<T, typename T::mapped_type, Shape::Kind::Map>();
    else if constexpr (requires { typename T::iterator; })
      return container_shape<T, typename T::value_type, Shape::Kind::List>();
    else
      return container_shape<T, typename T::value_type, Shape::Kind::Optional>();
  }();
  return shape;
}

// `value` must point to an object of the type that `shape` was made for. The tree may be left with
// its texts moved out.
Result<void> read(Json& json, const Shape& shape, void* value);
Result<void> read(std::string_view text, const Shape& shape, void* value);
void write(const void* value, const Shape& shape, Json& json);
std::string write(const void* value, const Shape& shape, Layout layout);

}  // namespace zr_base::shapes
