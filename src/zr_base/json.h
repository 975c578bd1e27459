#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "zr_base/result.h"

namespace zr_base {

/// Source files that look inside one include <nlohmann/json.hpp>. Use parse_json and json_text, not its own
/// `parse` and `dump`: those throw, have no depth limit and write floats in another form.
using Json = nlohmann::json;

/// Of a repeated key the last value counts. Nesting ends at 128 levels.
Result<Json> parse_json(std::string_view text);

enum class Layout { Compact, Indented };

/// Keys are sorted, and a number that is not finite is null.
std::string json_text(const Json& value, Layout layout = Layout::Compact);

/// The shortest digits that read back exactly: "3.0", "0.00001", "1e-6", "1e16".
std::string float_text(double finite);

/// Any JSON value as a member of a record: immutable, cheap to copy, and usable with the type only declared.
class FreeJson {
 public:
  FreeJson() = default;
  explicit FreeJson(Json value);

  /// Null until it is given a value.
  const Json& operator*() const;
  const Json* operator->() const { return &**this; }
  bool operator==(const FreeJson& other) const;

 private:
  std::shared_ptr<const Json> value_;
};

}  // namespace zr_base
