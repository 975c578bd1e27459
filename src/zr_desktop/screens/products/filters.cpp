/*
 * Draws the side sheet for a FilterPanel and counts how many of a filter's lists are set. The
 * chips keep no state: while the sheet is built, each is given a message with a full copy of the
 * draft in which one choice differs, so pressing it replaces the draft as a whole. Groups that
 * need the loaded options stay empty until these have come, while marks, stock and sort are drawn
 * without them. Nothing here changes the panel; it is the handling of the sent messages that does.
 */
#include "zr_desktop/screens/products/filters.h"

#include <fmt/format.h>

#include "zr_core/classifications.h"
#include "zr_core/format.h"
#include "zr_desktop/screens/shared/products/display.h"
#include "zr_desktop/screens/shared/toolbar.h"

namespace zr_desktop::screens::products::filters {
namespace {

using zr_api::FilterOptions;
using zr_api::ProductSort;
using Names = std::vector<std::string>;

// The link to show all appears only above this number: 12 options are all shown without it, 13
// bring it up.
constexpr std::size_t options_shown_at_first = 12;

template <class T>
bool holds(const std::vector<T>& items, const T& item) {
  return std::ranges::find(items, item) != items.end();
}

/// Builds the sheet's groups, whose chips each send the filter as it would be with that choice.
struct Groups {
  const FilterPanel& panel;
  const ViewContext& ctx;
  const Send<Message>& send;
  // The braces in view leave this member out, so it is bound from `panel` and has to stay declared
  // after it.
  const ProductsFilter& filter = panel.draft.filter;

  // T is deduced from the member alone, and the value is converted to it. The draft itself is left
  // as it is, since the change goes into a copy that the message carries.
  template <class T>
  Action set(T ProductsFilter::*member, std::type_identity_t<T> value) const {
    ProductsFilter edited = filter;
    edited.*member = std::move(value);
    return send(Edited{std::move(edited)});
  }

  template <class T>
  Action toggle(std::vector<T> ProductsFilter::*list, const T& item) const {
    return set(list, toggle_item(filter.*list, item));
  }

  // The options come by value because they are reordered and cut here. The count is taken before
  // the cut, so that the link names the full number: of 30 options with the 5th and 20th chosen, a
  // closed group shows those two, then the first ten others, and offers all 30.
  Element classification(Level level, Text title_key, Names ProductsFilter::*list, Names options) const {
    const std::size_t count = options.size();
    if (count == 0) return {};
    const bool expanded = holds(panel.expanded, level);
    // Chosen options move to the front so that the cut below does not hide them behind unchosen
    // ones. A stable partition keeps the given order within both parts.
    std::ranges::stable_partition(options, [&](const auto& option) { return holds(filter.*list, option); });
    // Without the minimum, resize would fill a shorter list up to 12 with empty names.
    if (!expanded) options.resize(std::min(count, options_shown_at_first));

    Elements chips;
    for (const auto& option : options)
      chips.push_back(segment(zr_core::title_case(option), holds(filter.*list, option), toggle(list, option)));
    const Element more = link_button(
        expanded ? ctx.t("products.filters.showLess")
                 : ctx.t("products.filters.showAll",
                         {{"count", zr_core::format::format_number(static_cast<double>(count), ctx.language(), 0, 0)}}),
        send(ToggleShowAll{level}));
    return column({filter_group(ctx.t(title_key), std::move(chips)), count > options_shown_at_first ? more : Element{}})
        .spacing(10);
  }

  Element classifications(const FilterOptions& options) const {
    const auto [segments, categories, collections] =
        zr_core::classification_options(options.branches, {filter.segments, filter.categories, filter.collections});
    // Without segments the whole block is left out, categories and collections included. Further
    // down, a level with no options drops out by itself.
    if (segments.empty()) return {};
    return column({classification(Level::Segments, "products.filters.segments", &ProductsFilter::segments, segments),
                   classification(Level::Categories, "products.filters.categories", &ProductsFilter::categories,
                                  categories),
                   classification(Level::Collections, "products.filters.collections", &ProductsFilter::collections,
                                  collections)})
        .spacing(24);
  }

  Element marks() const {
    Elements chips;
    for (const auto mark : zr_base::enum_values<ProductMark>())
      chips.push_back(badge_option(icon(icon_of(mark), 13), mark_label(ctx.t, mark), holds(filter.marks, mark),
                                   toggle(&ProductsFilter::marks, mark)));
    return filter_group(ctx.t("products.filters.marks"), std::move(chips));
  }

  Element stock() const {
    // With fewer than two branches there is nothing to choose between.
    if (ctx.branches.size() < 2) return {};
    Elements chips;
    for (const auto branch : ctx.branches)
      chips.push_back(segment(zr_base::enum_name(branch), holds(filter.branches, branch),
                              toggle(&ProductsFilter::branches, branch)));
    return filter_group(ctx.t("products.filters.stock"), std::move(chips));
  }

  // One sort is in force at a time, so a chip sets it rather than toggling it, and pressing the
  // current one changes nothing. The label's key is made from the enum's name, so renaming a sort
  // also needs a new translation key.
  Element sorts() const {
    Elements chips;
    for (const auto sort : {ProductSort::Name, ProductSort::Code, ProductSort::PriceLow, ProductSort::PriceHigh})
      chips.push_back(segment(ctx.t(fmt::format("products.filters.sorts.{}", zr_base::enum_name(sort))),
                              filter.sort == sort, set(&ProductsFilter::sort, sort)));
    return filter_group(ctx.t("products.filters.sort"), std::move(chips));
  }

  // The default table is stored as no choice. With A as the default and nothing set, A's chip is
  // marked; pressing B stores B, and pressing A again stores nothing rather than A.
  Element price_tables(const FilterOptions& options) const {
    if (options.price_tables.empty()) return {};
    const auto& chosen = filter.price_table ? filter.price_table : options.default_price_table;
    Elements chips;
    for (const auto& [code, name] : options.price_tables) {
      const bool is_default = code == options.default_price_table;
      const std::string label = table_label(code, name);
      chips.push_back(segment(is_default ? ctx.t("products.filters.defaultTable", {{"table", label}}) : label,
                              code == chosen,
                              set(&ProductsFilter::price_table, is_default ? std::nullopt : std::optional(code))));
    }
    return column({filter_group(ctx.t("products.filters.priceTable"), std::move(chips)),
                   muted(ctx.t("products.filters.priceTableHint"), 12)})
        .spacing(10);
  }
};

}  // namespace

// Each term adds 0 or 1, whatever the list's length: three segments and one mark count as 2, not
// 4.
std::size_t count_set(const ProductsFilter& filter) {
  return !filter.segments.empty() + !filter.categories.empty() + !filter.collections.empty() + !filter.marks.empty() +
         !filter.branches.empty();
}

Element view(const FilterPanel& panel, const std::optional<FilterOptions>& options, const ViewContext& ctx,
             const Send<Message>& send) {
  const Groups groups{panel, ctx, send};
  // Clearing sends a default filter as an edit, so it also resets the sort and the price table,
  // but the sheet stays open and the list is untouched until the draft is applied.
  return side_sheet(ctx,
                    {.title = ctx.t("products.filters.title"),
                     .clear_label = ctx.t("products.filters.clear"),
                     .clear = send(Edited{}),
                     .groups = {options ? groups.classifications(*options) : Element{}, groups.marks(), groups.stock(),
                                groups.sorts(), options ? groups.price_tables(*options) : Element{}},
                     .apply_label = apply_label(ctx.t, "products.filters", panel.draft.count),
                     .apply = send(Apply{}),
                     .close = send(Close{})});
}

}  // namespace zr_desktop::screens::products::filters
