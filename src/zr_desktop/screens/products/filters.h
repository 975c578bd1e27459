#pragma once

#include "zr_api/types/products.h"
#include "zr_desktop/screens/shared/lists.h"

/// The side sheet in which a filter is put together before it is applied.
namespace zr_desktop::screens::products::filters {

using zr_api::ProductsFilter;

enum class Level { Segments, Categories, Collections };

struct FilterPanel {
  FilterDraft<ProductsFilter> draft;
  /// Those that show all their options.
  std::vector<Level> expanded;
};

struct Edited {
  ProductsFilter filter;
};
struct ToggleShowAll {
  Level level;
};
struct Apply {};
struct Close {};

using Message = std::variant<Edited, ToggleShowAll, CountLoaded, Apply, Close>;

/// How many of its lists hold something. The sort and the price table narrow nothing.
std::size_t count_set(const ProductsFilter& filter);

Element view(const FilterPanel& panel, const std::optional<zr_api::FilterOptions>& options, const ViewContext& ctx,
             const Send<Message>& send);

}  // namespace zr_desktop::screens::products::filters
