/*
 * Turns values into JSON text in two steps: one walks a value in memory along its Shape and builds
 * a tree, the other prints a tree into a string. Both are templates over the tree type, so a ready
 * Json and a tree built from a record share one printer. Strings and floats are spelled here and
 * not by the library's dump, which serves only the remaining plain values.
 */
#include <charconv>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "zr_base/record.h"
#include "zr_base/text.h"

namespace zr_base {
namespace {

using shapes::Shape;
using Kind = Shape::Kind;
using OrderedJson = nlohmann::ordered_json;

// Text that is not UTF-8 is decoded and encoded again first, so the call to itself ends only
// because encode gives valid UTF-8.
void append_quoted(std::string& out, std::string_view text) {
  if (!text::is_utf8(text)) return append_quoted(out, text::encode(text::decode(text)));
  // The two strings run in parallel: a tab is at place 3 of the first, and place 3 of the second
  // is t.
  constexpr std::string_view escaped = "\"\\\b\t\n\f\r", letters = "\"\\btnfr";
  out += '"';
  for (char c : text) {
    if (const auto at = escaped.find(c); at != escaped.npos)
      out.append({'\\', letters[at]});
    else if (static_cast<unsigned char>(c) < 0x20)
      out += fmt::format("\\u{:04x}", int{c});
    else
      out += c;
  }
  out += '"';
}

template <class Tree>
void append_value(std::string& out, const Tree& value, Layout layout, std::size_t depth) {
  if (value.is_string()) return append_quoted(out, value.template get_ref<const std::string&>());
  // Must come before the test for primitives, which floats would pass too. JSON has no form for
  // NaN or infinity, so these become null.
  if (value.is_number_float()) {
    const auto number = value.template get<double>();
    out += std::isfinite(number) ? float_text(number) : "null";
    return;
  }
  if (value.is_primitive()) {
    out += value.dump();
    return;
  }
  // Empty objects and arrays stay {} and [] in either layout.
  const bool indented = layout == Layout::Indented && !value.empty();
  out += value.is_object() ? '{' : '[';
  for (auto entry = value.begin(); entry != value.end(); ++entry) {
    if (entry != value.begin()) out += ',';
    if (indented) out.append("\n").append(2 * (depth + 1), ' ');
    if (value.is_object()) {
      append_quoted(out, entry.key());
      out += indented ? ": " : ":";
    }
    append_value(out, *entry, layout, depth + 1);
  }
  if (indented) out.append("\n").append(2 * depth, ' ');
  out += value.is_object() ? '}' : ']';
}

template <class T>
const T& as(const void* value) {
  return *static_cast<const T*>(value);
}

template <class Tree>
Tree tree_of(const void* value, const Shape& shape);

template <class Tree>
void put_fields(Tree& object, const void* record, const Shape& shape) {
  for (const auto& field : shape.fields) {
    const void* member = static_cast<const char*>(record) + field.offset;
    // A flattened record adds its fields to the same object, with offsets counted from the member
    // and not from the outer record.
    if (field.presence == describing::Presence::Flattened)
      put_fields(object, member, *field.shape);
    else if (auto written = tree_of<Tree>(member, *field.shape); !written.is_null() || !field.omitted_when_none)
      object[std::string(field.key)] = std::move(written);
  }
}

template <class Tree>
Tree tree_of(const void* value, const Shape& shape) {
  Tree tree;
  const auto element = [&](const void* item) { return tree_of<Tree>(item, *shape.element); };
  // A kind that sets nothing leaves the tree null, as an empty optional does, and put_fields can
  // then omit the key.
  switch (shape.kind) {
    case Kind::Text: return as<std::string>(value);
    case Kind::Bool: return as<bool>(value);
    case Kind::Float: return std::isfinite(as<double>(value)) ? Tree(as<double>(value)) : tree;
    case Kind::I64: return as<std::int64_t>(value);
    case Kind::U64: return as<std::uint64_t>(value);
    case Kind::U32: return as<std::uint32_t>(value);
    case Kind::U8: return as<std::uint8_t>(value);
    case Kind::Free: return Tree(*as<FreeJson>(value));
    // An index beyond the known names is written as an empty string, not read out of bounds.
    case Kind::Enum: return shape.index(value) < shape.names.size() ? shape.names[shape.index(value)] : "";
    case Kind::Record:
      tree = Tree::object();
      put_fields(tree, value, shape);
      break;
    case Kind::Optional: shape.each(value, [&](std::string_view, const void* item) { tree = element(item); }); break;
    case Kind::List:
      tree = Tree::array();
      shape.each(value, [&](std::string_view, const void* item) { tree.push_back(element(item)); });
      break;
    case Kind::Map:
      tree = Tree::object();
      shape.each(value, [&](std::string_view key, const void* item) { tree[std::string(key)] = element(item); });
      break;
    case Kind::Custom: {
      Json written;
      shape.write(value, written);
      return Tree(std::move(written));
    }
  }
  return tree;
}

}  // namespace

// The shortest digits that read back as the same double, always with a point or an exponent.
// 1234.5 arrives as 1.2345e+03: digits 12345, whole 4, giving 1234.5. 0.00015 has exponent -4, so
// four zeros go in front of 15 and the point after the first. The argument must be finite, as
// infinity has no exponent to cut off.
std::string float_text(double finite) {
  char buffer[32];
  const std::string_view scientific(buffer,
                                    std::to_chars(buffer, std::end(buffer), finite, std::chars_format::scientific).ptr);
  const auto mantissa = scientific.substr(0, scientific.find('e'));
  const auto exponent = text::parse_integer(scientific.substr(mantissa.size() + 1)).value_or(0);
  if (exponent < -5 || exponent > 15) return fmt::format("{}e{}", mantissa, exponent);

  auto digits = text::ascii_digits(mantissa);
  if (exponent < 0) digits.insert(0, -exponent, '0');
  const std::size_t whole = std::max<std::int64_t>(exponent, 0) + 1;
  // Pads up to one digit after the point: 100 has the single digit 1 and whole 3, becomes 1000,
  // then 100.0.
  digits.resize(std::max(digits.size(), whole + 1), '0');
  return (std::signbit(finite) ? "-" : "") + digits.insert(whole, ".");
}

std::string json_text(const Json& value, Layout layout) {
  std::string out;
  append_value(out, value, layout, 0);
  return out;
}

void shapes::write(const void* value, const Shape& shape, Json& json) { json = tree_of<Json>(value, shape); }

// Builds the ordered tree so that keys come out in the order of the shape's fields.
std::string shapes::write(const void* value, const Shape& shape, Layout layout) {
  std::string out;
  append_value(out, tree_of<OrderedJson>(value, shape), layout, 0);
  return out;
}

}  // namespace zr_base
