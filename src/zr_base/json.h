#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "zr_base/result.h"

namespace zr_base {

/// Source files that look inside one include <nlohmann/json.hpp>. Use parse_json and json_text, not its own
/// `parse` and `dump`: those throw, have no depth limit and write floats in another form.
using Json = nlohmann::json;

/// The longest token that any record holds, with room to spare. The reader refuses a longer one as soon as it is that
/// long, before it is whole: a runaway field or a broken server would otherwise be read into memory to its last byte.
struct TokenBounds {
  std::uint64_t most_string_bytes = std::uint64_t{4} << 20;
  std::uint64_t most_key_bytes = std::uint64_t{64} << 10;
  std::uint64_t most_number_bytes = 256;
  /// Of the blanks and brackets between two tokens, which the parser keeps as it goes.
  std::uint64_t most_gap_bytes = std::uint64_t{1} << 20;
};

/// What a parsed tree may take in memory. A value costs far more than its text: `[0,0,…]` takes eight times its length.
inline constexpr std::uint64_t most_json_memory = std::uint64_t{32} << 20;

/// Of a repeated key the last value counts. Nesting ends at 128 levels. A token longer than its bound, or a tree that
/// takes more than `most_json_memory`, fails the text.
Result<Json> parse_json(std::string_view text);

/// Why a text gave no value.
struct JsonFault {
  enum class Kind {
    /// The text is not JSON, or not whole.
    Broken,
    /// A bound above refused it as it was read: what came of it may be sound, but is longer, deeper or larger than
    /// any value that the program reads.
    Refused,
    /// What all answers share was held by the others: the same text may read once they are done.
    Crowded,
  };

  Kind kind = Kind::Broken;
  std::string text;
};

/// As `parse_json`, for an answer of the server: its tree also claims its memory from what all answers share, and
/// fails when the others hold it. What the program reads of its own store and files never does.
Result<Json, JsonFault> parse_answer_json(std::string_view text);

/// The memory that a value takes, near enough to bound it: its own slot, what it points to and its members'.
std::uint64_t json_memory(const Json& value);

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
