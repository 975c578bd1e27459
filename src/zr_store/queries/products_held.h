#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zr_api/types/products.h"
#include "zr_core/orders.h"
#include "zr_store/connection.h"
#include "zr_store/text_index.h"

/// The listed products as a typed search looks for them, held in memory in the order of their names: their lowered
/// names, codes, marks and where they are in stock. A typed text is then found among them at the cost of what it finds,
/// and the first page by name is the first of those found.
namespace zr_store::queries {

class HeldProducts {
 public:
  using Entry = TextIndex::Entry;

  /// What the search asks of a product besides its name, as bits.
  static constexpr std::uint8_t launch = 1, outlet = 2;
  static constexpr std::uint8_t in_stock_at(zr_core::Branch branch) {
    return static_cast<std::uint8_t>(4u << static_cast<unsigned>(branch));
  }

  /// Of the products whose lowered names hold `lowered`, with one of `marks` (any where none is chosen) and in stock at
  /// one of `branches`: how many there are, and the codes of those from the `from`th on, at most `most` of them, in the
  /// order of their names.
  struct Found {
    std::size_t total = 0;
    std::vector<std::int64_t> codes;
  };
  [[nodiscard]] Found found(std::string_view lowered, const std::vector<zr_api::ProductMark>& marks,
                            std::span<const zr_core::Branch> branches, std::size_t from = 0,
                            std::size_t most = std::numeric_limits<std::size_t>::max()) const;
  [[nodiscard]] std::size_t size() const { return codes_.size(); }
  /// Read on one state of the store, as `reading_at_once` gives it, from the index of the names alone.
  static Stored<HeldProducts> read(Connection& connection);
  /// As the store keeps a copy of it.
  [[nodiscard]] std::string copy() const;
  /// None where `copy` is not one that `copy()` wrote.
  static std::optional<HeldProducts> from_copy(std::string_view copy);
  /// What it holds in memory, in bytes.
  [[nodiscard]] std::size_t bytes() const;

 private:
  /// Of each entry, in the order of the names as the store sorts them, ties by code.
  std::vector<std::int64_t> codes_;
  std::vector<std::uint8_t> kinds_;
  /// The lowered names, once for each run of entries whose names the store sorts as equal: catalogues name many
  /// products alike, which are then looked for once. `firsts_` holds the first entry of each run, and the end.
  TextIndex names_;
  std::vector<Entry> firsts_;
};

}  // namespace zr_store::queries
