#pragma once

#include <functional>
#include <span>
#include <string>

#include "zr_base/json.h"

namespace zr_base {

/// What a text read piece by piece hands over as soon as it is whole, rather than keeping it in the tree.
class JsonTaker {
 public:
  virtual ~JsonTaker() = default;
  /// Of a value about to be read, at these steps from the top: keys, and the places in arrays in decimal.
  virtual bool takes(std::span<const std::string> path) = 0;
  /// `open` are the values around it as far as they are read, the top first. A failure ends the reading with it.
  virtual Result<> take(std::span<Json* const> open, Json value) = 0;
};

struct PieceBounds {
  /// Of one value handed over.
  std::uint64_t most_taken_bytes;
  /// Of all that is kept in the tree.
  std::uint64_t most_kept_bytes;
  /// Of the memory that the tree and the value being gathered to be handed over take together.
  std::uint64_t most_tree_memory = most_json_memory;
  /// Whether the tree claims its memory from what all answers share, as `parse_answer_json`'s does.
  bool shares_memory = false;
};

/// Reads as `parse_json` does, from pieces that `next_piece` gives until it gives an empty one. Gives the tree without
/// the values that were handed over: an array keeps none of those, an object not their keys.
Result<Json, JsonFault> parse_json_pieces(const std::function<std::string()>& next_piece, JsonTaker& taker,
                                          PieceBounds bounds);

}  // namespace zr_base
