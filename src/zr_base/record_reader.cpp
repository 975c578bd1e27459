/*
 * Fills a C++ value from JSON by walking the tree and the value's `Shape` side by side, so the
 * same code serves every described type. `Reader::read` picks a step by the shape's kind, and
 * containers and records call it again for what they hold. The first refusal puts its reason in
 * `failure` and the false result ends the walk. Both `shapes::read` functions run this walk; the
 * one that starts from text also hands over a `JsonSource`, which adds the order of the keys,
 * repeated keys and a position for the message.
 */
#include <algorithm>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "zr_base/json_source.h"
#include "zr_base/record.h"
#include "zr_base/text.h"

namespace zr_base {
namespace {

using describing::Presence;
using shapes::FieldShape;
using shapes::Shape;
using Kind = Shape::Kind;

// The words for what was found in a refusal. A number that is neither boolean nor floating point
// is called an integer, so 2.5 gives "floating point `2.5`" and 5 gives "integer `5`".
std::string description(const Json& value) {
  if (value.is_null()) return "unit value";
  if (value.is_array()) return "sequence";
  if (value.is_object()) return "map";
  if (value.is_string()) return "string " + json_text(value);
  const auto* kind = value.is_boolean() ? "boolean" : value.is_number_float() ? "floating point" : "integer";
  return fmt::format("{} `{}`", kind, json_text(value));
}

std::string elements(std::size_t count) { return fmt::format("{} element{}", count, count == 1 ? "" : "s"); }
std::string title(const Shape& record) {
  return record.name.empty() ? fmt::format("a tuple of size {}", record.fields.size())
                             : fmt::format("struct {}", record.name);
}

// The offset is in bytes from the start of the record, as `described_shape` measured it, so
// `record` must point to the very type that the shape was made from.
void* member(void* record, const FieldShape& field) { return static_cast<char*>(record) + field.offset; }
bool is_flattened(const FieldShape& field) { return field.presence == Presence::Flattened; }

/// Each step gives false once it has failed; the reason is then in `failure`.
class Reader {
 public:
  // `source` is kept as a pointer and must outlive the reader. `offset` holds the starting value
  // until `each_entry` meets a first key.
  explicit Reader(const JsonSource* source, std::size_t offset = 0) : offset(offset), source_(source) {}

  // May move texts and subtrees out of `json`, so the tree is not to be read again afterwards.
  // `is_amount` belongs to a field but is handed down through containers: an optional or a list of
  // amounts takes "12.5" as well as 12.5.
  bool read(Json& json, const Shape& shape, void* value, bool is_amount = false) {
    switch (shape.kind) {
      case Kind::Text:
        return json.is_string() ? put(value, std::move(json.get_ref<std::string&>())) : wrong_type(json, "a string");
      case Kind::Bool: return json.is_boolean() ? put(value, json.get<bool>()) : wrong_type(json, "a boolean");
      case Kind::Float: return read_float(json, value, is_amount);
      case Kind::I64: return read_integer<std::int64_t>(json, value, "i64");
      case Kind::U64: return read_integer<std::uint64_t>(json, value, "u64");
      case Kind::U32: return read_integer<std::uint32_t>(json, value, "u32");
      case Kind::U8: return read_integer<std::uint8_t>(json, value, "u8");
      case Kind::Free: return put(value, FreeJson(std::move(json)));
      case Kind::Enum: return read_enum(json, shape, value);
      case Kind::Record: return read_record(json, shape, value);
      // The custom reader takes the whole subtree over, and its own failure becomes the reader's.
      case Kind::Custom: {
        auto result = shape.read(std::move(json), value);
        return result || refuse(result.error());
      }
      default: return read_container(json, shape, value, is_amount);
    }
  }

  std::string failure;
  std::size_t offset;

 private:
  // Gives false every time, so that a step can record its reason and return in one expression.
  bool refuse(std::string reason) { return failure = std::move(reason), false; }
  bool wrong_type(const Json& found, std::string_view expected) { return refuse(invalid_type(found, expected)); }

  // The cast checks nothing: `T` must be exactly the type behind `value`, which is why the callers
  // pass a `T` that matches the shape's kind.
  template <class T>
  static bool put(void* value, T read) {
    *static_cast<T*>(value) = std::move(read);
    return true;
  }

  // Without `is_amount` a text is refused here, before `read_amount` could accept it.
  bool read_float(const Json& json, void* value, bool is_amount) {
    if (!is_amount && !json.is_number()) return wrong_type(json, "f64");
    const auto amount = read_amount(json);
    return amount ? put(value, *amount) : refuse(amount.error());
  }

  // The tree keeps integers as signed or unsigned 64 bits, so the range is checked in the type
  // that is stored, before anything is narrowed. 300 for a `std::uint8_t` is refused as "invalid
  // value: integer `300`, expected u8", while 5.0 is floating point and already fails as a wrong
  // type.
  template <class Integer>
  bool read_integer(const Json& json, void* value, std::string_view expected) {
    if (!json.is_number_integer()) return wrong_type(json, expected);
    const bool fits = json.is_number_unsigned() ? std::in_range<Integer>(json.get<std::uint64_t>())
                                                : std::in_range<Integer>(json.get<std::int64_t>());
    if (!fits) return refuse(fmt::format("invalid value: {}, expected {}", description(json), expected));
    return put(value, json.get<Integer>());
  }

  // Takes "sale" or {"sale": null}. In a flattened record {"sale": {}} passes too.
  bool read_enum(const Json& json, const Shape& shape, void* value) {
    if (!json.is_string() && !json.is_object()) return wrong_type(json, "string or map");
    if (json.is_object() && json.size() != 1) return refuse("invalid value: map, expected map with a single key");
    const auto& name = json.is_string() ? json.get_ref<const std::string&>() : json.begin().key();
    const auto found = std::ranges::find(shape.names, name);
    if (found == shape.names.end() && !shape.has_catch_all) return refuse(unknown_variant(name, shape.names));
    if (json.is_object() && !json.front().is_null() && !(in_flattened_ && json.front() == Json::object()))
      return wrong_type(json.front(), "unit");
    // With a catch-all, a name that is not found leaves `found` at the end, so the index is
    // `names.size()`: with two names the catch-all is index 2. The unknown name itself is not
    // kept.
    shape.set_index(value, found - shape.names.begin());
    return true;
  }

  // Old contents are cleared first, so a default inside the container does not survive reading.
  // One `fill` serves all elements: it reads whatever `element` points to, which the loop moves
  // along before each `add`. `std::ref` only refers to the lambda, so `fill` must not be used
  // after this call.
  bool read_container(Json& json, const Shape& shape, void* value, bool is_amount) {
    Json* element = &json;
    const auto read_element = [&](void* into) { return read(*element, *shape.element, into, is_amount); };
    const Shape::Fill fill = std::ref(read_element);
    shape.clear(value);
    // An optional has no tree of its own: null leaves it empty, and anything else is read as its
    // element from the same `json`.
    if (shape.kind == Kind::Optional) return json.is_null() || shape.add(value, "", fill);
    if (shape.kind == Kind::List && !json.is_array()) return wrong_type(json, "a sequence");
    if (shape.kind == Kind::Map && !json.is_object()) return wrong_type(json, "a map");
    for (auto entry = json.begin(); entry != json.end(); ++entry) {
      element = &*entry;
      // `key()` may be asked only of an object's entry; for an array it throws.
      if (!shape.add(value, json.is_object() ? std::string_view(entry.key()) : "", fill)) return false;
    }
    return true;
  }

  // A record without a name is a tuple and comes only from an array. A named one comes from
  // either, but not from an array when it has a flattened field, since that has no position of its
  // own.
  bool read_record(Json& json, const Shape& shape, void* value) {
    if (json.is_object() && !shape.name.empty()) return read_object(json.get_ref<Json::object_t&>(), shape, value);
    if (json.is_array() && std::ranges::none_of(shape.fields, is_flattened)) return read_array(json, shape, value);
    return wrong_type(json, title(shape));
  }

  /// In the order of the text when there is one, repeats included; else in the order of the keys.
  template <class Visit>
  bool each_entry(Json::object_t& object, Visit visit) {
    if (!source_) return std::ranges::all_of(object, [&](auto& entry) { return visit(entry.first, entry.second); });
    // The keys are found by the object's address, so the objects must stay where parsing put them
    // until reading ends. A key listed in the source may be gone from the tree, because
    // `read_flattened` erases entries; such a key is passed over.
    return std::ranges::all_of(source_->keys.at(&object), [&](const JsonSource::Key& key) {
      const auto entry = object.find(key.name);
      offset = key.offset;
      return entry == object.end() || visit(entry->first, entry->second);
    });
  }

  // Reads the record's own fields first, then checks for missing ones, and only then reads
  // flattened records, which erase entries from the same object. Unknown keys are ignored. A field
  // that is neither present nor required keeps the value it had.
  bool read_object(Json::object_t& object, const Shape& shape, void* value) {
    const auto& fields = shape.fields;
    std::vector<bool> seen(fields.size());
    const bool entries_read = each_entry(object, [&](const std::string& key, Json& entry) {
      const auto field = std::ranges::find(fields, key, &FieldShape::key);
      if (field == fields.end() || is_flattened(*field)) return true;
      // Checked before reading, as the first visit may have moved the entry's content out. Only a
      // source lists a key twice; the tree holds each key once.
      if (seen[field - fields.begin()]) return refuse(fmt::format("duplicate field `{}`", key));
      seen[field - fields.begin()] = true;
      return read(entry, *field->shape, member(value, *field), field->is_amount);
    });
    if (!entries_read) return false;

    for (std::size_t index = 0; index < fields.size(); ++index)
      if (!seen[index] && fields[index].presence == Presence::Required)
        return refuse(fmt::format("missing field `{}`", fields[index].key));
    return std::ranges::all_of(fields, [&](const FieldShape& field) {
      return !is_flattened(field) || read_flattened(object, shape, field, value);
    });
  }

  bool read_flattened(Json::object_t& object, const Shape& outer, const FieldShape& field, void* value) {
    // A key that both records declare is the outer one's.
    for (const auto& taken : outer.fields) object.erase(std::string(taken.key));
    // Put back to the former value rather than to false, because a flattened record may hold
    // another one. While it is set, enums and overlong arrays are treated differently.
    const bool was_flattened = std::exchange(in_flattened_, true);
    const bool is_read = read_object(object, *field.shape, member(value, field));
    in_flattened_ = was_flattened;
    return is_read;
  }

  // Elements go to the fields in the order of the table. Only fields with a default may be absent
  // at the end: with three fields of which the last is defaulted, two elements are enough; were it
  // required, the reason would say "invalid length 2", counted from the missing index.
  bool read_array(Json& array, const Shape& shape, void* value) {
    const auto count = shape.fields.size();
    for (std::size_t index = 0; index < count; ++index) {
      const auto& field = shape.fields[index];
      if (index < array.size()) {
        if (!read(array[index], *field.shape, member(value, field), field.is_amount)) return false;
      } else if (field.presence != Presence::Defaulted) {
        return refuse(fmt::format("invalid length {}, expected {}{}", index, title(shape),
                                  shape.name.empty() ? "" : " with " + elements(count)));
      }
    }
    if (array.size() <= count) return true;
    if (source_) return refuse("trailing characters");
    return refuse(fmt::format("invalid length {}, expected {}", array.size(),
                              in_flattened_ ? elements(count) + " in sequence" : "fewer elements in array"));
  }

  const JsonSource* source_;
  bool in_flattened_ = false;
};

}  // namespace

// Text is trimmed first, so " 12.5 " gives 12.5.
Result<double> read_amount(const Json& json) {
  if (json.is_number()) return json.get<double>();
  if (json.is_string()) return text::parse_float(text::trim(json.get_ref<const std::string&>()));
  return fail("data did not match any variant of untagged enum Wire");
}

std::string invalid_type(const Json& found, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", description(found), expected);
}

std::string unknown_variant(std::string_view found, std::span<const std::string_view> names) {
  // Three names read "expected one of `a`, `b`, `c`"; the outer backticks come from the format,
  // the inner ones from the separator.
  const bool many = names.size() > 2;
  return fmt::format("unknown variant `{}`, expected {}`{}`", found, many ? "one of " : "",
                     fmt::join(names, many ? "`, `" : "` or `"));
}

// On failure `value` may be filled in part, so a caller should drop it, as `from_json` does with
// its local one.
Result<void> shapes::read(Json& json, const Shape& shape, void* value) {
  Reader reader(nullptr);
  if (!reader.read(json, shape, value)) return fail(std::move(reader.failure));
  return {};
}

Result<void> shapes::read(std::string_view text, const Shape& shape, void* value) {
  JsonSource source;
  Json json = ZR_TRY(parse_json(text, source));
  // Starts at the end of the text, so a failure met before any key is reported there; later ones
  // are reported at the last key visited.
  Reader reader(&source, text.size());
  if (!reader.read(json, shape, value)) return fail(reader.failure + position_suffix(text, reader.offset));
  return {};
}

}  // namespace zr_base
