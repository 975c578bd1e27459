#pragma once

#include "zr_desktop/screens/product_share/product_share.h"
#include "zr_desktop/screens/products/detail.h"
#include "zr_desktop/screens/products/filters.h"

/// The catalogue.
namespace zr_desktop::screens::products {

inline constexpr auto list_id = "products-list";
/// The id of a product's row or card, which takes the focus back when the product's page is left.
inline std::string row_id(std::int64_t code) { return "product-row-" + std::to_string(code); }

/// The lines from `first` to before `end` are in sight, each holding `columns` products.
struct LinesShown {
  std::size_t columns = 1;
  std::size_t first = 0;
  std::size_t end = 0;
};

struct ProductsSection {
  Search search;
  zr_api::ProductsFilter filter;
  PagedList<zr_api::ProductPage> list;
  LinesShown in_sight;
  Loadable<zr_api::FilterOptions> options;
  std::optional<filters::FilterPanel> panel;
  bool legend_open = false;
  product_share::ShareDialog share;
  std::optional<detail::ProductDetailScreen> detail;
  /// The product whose page was left by going back to the list, whose row or card takes the focus as the list comes
  /// back.
  std::optional<std::int64_t> left_detail;
};

struct PageLoaded : Reply<zr_api::ProductPage> {};
struct OptionsLoaded : Reply<zr_api::FilterOptions> {};
struct OpenFilters {};
struct OpenStockAlerts {};
struct ShowLegend {
  bool shown;
};
struct ToggleLayout {};
struct OpenDetail {
  std::int64_t code;
};
struct CloseDetail {};
struct OpenShare {
  std::size_t index;
};
struct ClearAll {};
struct Reload {};

using Message = std::variant<SearchTyped, SearchSettled, PageLoaded, OptionsLoaded, LinesShown, OpenFilters,
                             OpenStockAlerts, ShowLegend, ToggleLayout, OpenDetail, CloseDetail, OpenShare, ClearAll,
                             Reload, filters::Message, product_share::Message, detail::Message, CloseAll, CloseDialog>;
using Outcome = OutcomeOf<Message>;

/// Loads the first page and the filter options, unless they are there or on their way.
Outcome on_navigate(ProductsSection& section, const Env& env);
/// Closes the product's page, if one is open.
void close_detail(ProductsSection& section);
Outcome reload(ProductsSection& section, const Env& env);
Outcome open_detail(ProductsSection& section, std::int64_t code, const Env& env);
/// The zoomed picture of a product.
bool has_open_dialog(const ProductsSection& section);
Outcome update(ProductsSection& section, Message message, const Env& env);

Element view(const ProductsSection& section, const ViewContext& ctx, const Send<Message>& send);

}  // namespace zr_desktop::screens::products
