#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "zr_base/json.h"

namespace zr_base {

/// What a value tree forgets of its text, and the record reader needs: the order, repeats and places of keys.
struct JsonSource {
  struct Key {
    std::string name;
    std::size_t offset;
  };

  /// By the address of the object's entries, which stays the same when the value is moved.
  std::unordered_map<const void*, std::vector<Key>> keys;
};

Result<Json> parse_json(std::string_view text, JsonSource& source);

/// " at line 1 column 7"
std::string position_suffix(std::string_view text, std::size_t offset);

}  // namespace zr_base
