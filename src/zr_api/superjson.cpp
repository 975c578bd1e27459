/*
 * Unwraps superjson envelopes, a `json` value beside a `meta.values` tree of type annotations, and
 * builds them for inputs. `decode` moves the value out, then `walk` descends the tree while it
 * builds a path; `follow` finds that place in the value and `apply` rewrites it there.
 */
#include "zr_api/superjson.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "zr_base/text.h"

namespace zr_api::superjson {
namespace {

using zr_base::fail;
using zr_base::Json;
using Steps = std::vector<std::string>;

/// Keys are split at dots; a backslash protects a dot or another backslash.
Steps extended(Steps path, std::string_view key) {
  // A step is opened first, so an empty key still adds one. From an empty path, `a\.b.c` gives the
  // steps `a.b` and `c`.
  path.emplace_back();
  for (std::size_t at = 0; at < key.size(); ++at) {
    if (key.substr(at).starts_with("\\.") || key.substr(at).starts_with("\\\\"))
      path.back() += key[++at];
    else if (key[at] == '.')
      path.emplace_back();
    else
      path.back() += key[at];
  }
  return path;
}

Json* follow(Json* value, const Steps& path) {
  for (const auto& step : path) {
    // A step such as `-1` must not become an index: it would pass the upper bound check and reach
    // before the array.
    const auto position = step.starts_with('-') ? std::nullopt : zr_base::text::parse_integer(step);
    if (value->is_array() && position && *position < std::ssize(*value))
      value = &(*value)[*position];
    else if (value->contains(step))
      value = &(*value)[step];
    else
      return nullptr;
  }
  return value;
}

void apply(const Json& type, Json& value) {
  if (type == "undefined" || type == "number") value = nullptr;
  if (type != "bigint" || !value.is_string()) return;
  // A string that `parse_integer` rejects stays a string.
  if (const auto number = zr_base::text::parse_integer(value.get_ref<const std::string&>())) value = *number;
}

zr_base::Result<> walk(const Json& node, const Steps& path, Json& root) {
  if (node.is_object()) {
    for (const auto& [key, child] : node.items()) ZR_TRY(walk(child, extended(path, key), root));
    return {};
  }
  if (!node.is_array() || node.empty())
    return fail(fmt::format("`meta.values` is malformed at `{}`", fmt::join(path, ".")));
  if (node.size() > 1 && node[1].is_object()) ZR_TRY(walk(node[1], path, root));
  // A path that leads nowhere is skipped rather than failed.
  if (Json* value = follow(&root, path)) apply(node[0], *value);
  return {};
}

}  // namespace

Json envelope(Json input) { return {{"json", std::move(input)}}; }
Json undefined_input() { return {{"json", nullptr}, {"meta", {{"v", 1}, {"values", Json::array({"undefined"})}}}}; }

zr_base::Result<Json> decode(Json envelope) {
  if (!envelope.contains("json")) return fail("the answer has no `json` field");
  Json value = std::move(envelope["json"]);
  // Without `meta`, `[]` inserts a null, which contains nothing, so the value is returned as it
  // came.
  if (envelope["meta"].contains("values")) ZR_TRY(walk(envelope["meta"]["values"], {}, value));
  return value;
}

}  // namespace zr_api::superjson
