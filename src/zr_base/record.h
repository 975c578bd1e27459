#pragma once

#include "zr_base/shape.h"

/// The one reader and writer of everything that zr_base/describe.h describes. Include it from source files.
namespace zr_base {

/// Takes the tree's texts over rather than copying them. The failure is the first one met.
template <class T>
Result<T> from_json(Json&& json) {
  T value{};
  ZR_TRY(shapes::read(json, shapes::shape_of<T>(), &value));
  return value;
}

/// Also refuses a repeated field, and says where in the text a failure is.
template <class T>
Result<T> from_json_text(std::string_view text) {
  T value{};
  ZR_TRY(shapes::read(text, shapes::shape_of<T>(), &value));
  return value;
}

/// As a tree, whose keys are sorted.
template <class T, class Tree = Json>
Tree to_json(const T& value) {
  Tree json;
  shapes::write(&value, shapes::shape_of<T>(), json);
  return json;
}

/// As text, with the keys in the order of the record's table.
template <class T>
std::string to_json_text(const T& value, Layout layout = Layout::Compact) {
  return shapes::write(&value, shapes::shape_of<T>(), layout);
}

/// A number, or a text that holds one.
Result<double> read_amount(const Json& json);

/// "invalid type: integer `5`, expected a string", for readers of custom types.
std::string invalid_type(const Json& found, std::string_view expected);
/// "unknown variant `x`, expected `sale` or `bonus`"
std::string unknown_variant(std::string_view found, std::span<const std::string_view> names);

}  // namespace zr_base
