#include "zr_store/queries/products_held.h"

#include <algorithm>
#include <future>
#include <string>
#include <utility>

#include "zr_core/search.h"

namespace zr_store::queries {
namespace {

/// So many names are lowered and indexed on a thread of their own while the next are read: reading the names and
/// indexing them then take about as long as reading them alone.
constexpr std::size_t names_at_once = 32768;

TextIndex index_of(const std::vector<std::string>& names) {
  TextIndex::Builder builder;
  // As the store keeps them lowered in the search's table.
  for (const auto& name : names) builder.add(zr_core::search::lowered_key(name));
  return std::move(builder).build();
}

}  // namespace

std::vector<std::int64_t> HeldProducts::found(std::string_view lowered, const std::vector<zr_api::ProductMark>& marks,
                                              std::span<const zr_core::Branch> branches) const {
  std::uint8_t stocked = 0, marked = 0;
  for (const auto branch : branches) stocked |= in_stock_at(branch);
  for (const auto mark : marks) marked |= mark == zr_api::ProductMark::Launch ? launch : outlet;
  std::vector<std::int64_t> codes;
  if (stocked == 0) return codes;
  for (std::size_t run = 0; run < names_.size(); ++run)
    for (const auto entry : names_[run].holding(lowered)) {
      const auto at = firsts_[run] + entry;
      const auto kind = kinds_[at];
      if ((kind & stocked) != 0 && (marked == 0 || (kind & marked) != 0)) codes.push_back(codes_[at]);
    }
  return codes;
}

std::size_t HeldProducts::bytes() const {
  std::size_t held = codes_.capacity() * sizeof(std::int64_t) + kinds_.capacity() + firsts_.capacity() * sizeof(Entry);
  for (const auto& names : names_) held += names.bytes();
  return held;
}

Stored<HeldProducts> hold_products(Connection& connection) {
  // Both are read from an index alone: the kinds by code, then the names in their order.
  auto kinds = ZR_TRY(connection.rows(
      "select codigo_produto, launch | (outlet << 1) | ((stock_sadik > 0) << 2) | ((stock_wmb > 0) << 3) | "
      "((stock_twb > 0) << 4) from product_search indexed by product_search_by_kind where listed = 1",
      {}, [](Row& row) {
        return std::pair{row.integer(0), static_cast<std::uint8_t>(row.integer(1))};
      }));
  std::ranges::sort(kinds);
  HeldProducts held;
  held.codes_.reserve(kinds.size());
  held.kinds_.reserve(kinds.size());
  std::vector<std::future<TextIndex>> indexed;
  std::vector<std::string> names;
  const auto index_the_names = [&] {
    held.firsts_.push_back(static_cast<HeldProducts::Entry>(held.codes_.size() - names.size()));
    indexed.push_back(std::async(std::launch::async, index_of, std::exchange(names, {})));
  };
  ZR_TRY(connection.execute(
      "select codigo_produto, name from product_search indexed by product_search_by_name order by name collate nocase",
      {}, [&](Row& row) {
        const auto code = row.integer(0);
        const auto kind = std::ranges::lower_bound(kinds, std::pair{code, std::uint8_t{0}});
        if (kind == kinds.end() || kind->first != code) return;
        held.codes_.push_back(code);
        held.kinds_.push_back(kind->second);
        names.push_back(row.text(1));
        if (names.size() == names_at_once) index_the_names();
      }));
  if (!names.empty() || indexed.empty()) index_the_names();
  for (auto& names_indexed : indexed) held.names_.push_back(names_indexed.get());
  return held;
}

}  // namespace zr_store::queries
