// How the sales split: by segment and category, and by origin.

#include "zr_core/classifications.h"
#include "zr_desktop/screens/dashboard/figures.h"
#include "zr_desktop/screens/dashboard/panels.h"

namespace zr_desktop::screens::dashboard {
namespace {

using zr_api::RankingRow;

// Also the height of the placeholders of both panels here.
constexpr float chart_height = 320;
constexpr float empty_height = 256;

// A row without a label is kept, with an empty text for its name.
std::string title_of(const RankingRow& line) { return zr_core::title_case(line.label.value_or("")); }

// The legend and the slices are filled in one pass, so that the swatch of a line and its slice
// share an index.
Element segments_block(const std::vector<RankingRow>& segments, Language language) {
  std::vector<charts::Slice> slices;
  Element legend = column().spacing(6);
  for (const auto& line : segments) {
    // slices.size() is the index that this line's slice is about to get, 0 for the first, so the
    // swatch has to be made before the push_back below.
    legend.push(
        row({swatch(slices.size()), text(title_of(line)).width(fill), muted(format_percent(line.share, language), 12)})
            .spacing(8)
            .center_y());
    // The number gives the slice its size; the formatted amount is only its text.
    slices.push_back({title_of(line), format_money(line.value), line.value});
  }
  return column({centered_donut(std::move(slices)), legend}).spacing(12);
}

Element categories_chart(const std::vector<RankingRow>& categories, const Translations& t) {
  charts::BarChart chart{.value_name = t("reports.columns.value"), .label_width = 124, .thickness = 18};
  for (const auto& line : categories) chart.bars.push_back(money_bar(title_of(line), line.value));
  return money_bars(std::move(chart), t.language()).height(chart_height);
}

// The segments alone decide between the figures and the empty state.
Element tree_of(const zr_api::Rankings& rankings, const ViewContext& ctx) {
  if (rankings.segments.empty()) return no_sales(ctx.t, empty_height);
  // From Large up the two stand side by side, with 2 of 5 parts for the segments and 3 for the
  // categories, as the bars need room for their labels. Below that they are stacked.
  return band(ctx.width_class >= WidthClass::Large, {{segments_block(rankings.segments, ctx.language()), 2},
                                                     {categories_chart(rankings.categories, ctx.t), 3}})
      .spacing(24);
}

// The default takes in each origin other than Orders and Site, so one that is added to the enum
// will be named as the office until it gets a case here.
std::string origin_name(zr_api::SalesOrigin origin, const Translations& t) {
  switch (origin) {
    case zr_api::SalesOrigin::Orders: return t("dashboard.filters.origins.orders");
    case zr_api::SalesOrigin::Site: return t("orders.origin.site");
    default: return t("orders.origin.office");
  }
}

Element origin_row(std::size_t index, const zr_api::OriginShare& entry, const Translations& t) {
  // Chosen by the number of orders and not by the amount: an origin with 2 orders worth 0 still
  // shows its amount and its count.
  const std::string detail = entry.orders > 0
                                 ? after(format_money(entry.value), counted(t, "reports.origins.orders", entry.orders))
                                 : t("reports.origins.none");
  return row({swatch(index),
              column({text(origin_name(entry.origin, t)).medium(), muted(detail, 12)}).spacing(2).width(fill),
              heading(format_percent(entry.share, t.language()), 14)})
      .spacing(8)
      .center_y();
}

Element split_of(const Origins& origins, const ViewContext& ctx) {
  // A donut needs at least one amount above zero. An empty list ends here too.
  if (std::ranges::none_of(origins, [](const auto& entry) { return entry.value > 0; }))
    return no_sales(ctx.t, empty_height);
  std::vector<charts::Slice> slices;
  Element legend = column().spacing(12).width(fill);
  // Origins without sales are not skipped: they keep their line in the legend, and the indices of
  // swatches and slices stay in step.
  for (const auto& entry : origins) {
    legend.push(origin_row(slices.size(), entry, ctx.t));
    slices.push_back({origin_name(entry.origin, ctx.t), format_money(entry.value), entry.value});
  }
  const Elements both{centered_donut(std::move(slices)), legend};
  // Only Large itself sets the donut beside its legend. There the panel has the full width of the
  // page; from Wide up with_aside() leaves it a third, and below Large the page itself is narrow.
  return ctx.width_class == WidthClass::Large ? row(both).spacing(20).center_y() : column(both).spacing(16);
}

}  // namespace

// The placeholder replaces the whole card, title included.
Element tree_panel(const std::optional<zr_api::Rankings>& rankings, const ViewContext& ctx) {
  if (!rankings) return chart_placeholder(chart_height);
  return section_card(ctx.t("reports.tree.title"), ctx.t("reports.tree.description"), tree_of(*rankings, ctx));
}

Element origins_panel(const std::optional<Origins>& origins, const ViewContext& ctx) {
  if (!origins) return chart_placeholder(chart_height);
  return section_card(ctx.t("reports.origins.title"), ctx.t("reports.origins.description"), split_of(*origins, ctx));
}

}  // namespace zr_desktop::screens::dashboard
