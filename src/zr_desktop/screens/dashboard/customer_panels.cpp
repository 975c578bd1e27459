// The customers as a whole: where they are, and how they buy and pay.

#include "zr_desktop/screens/dashboard/figures.h"
#include "zr_desktop/screens/dashboard/panels.h"

namespace zr_desktop::screens::dashboard {
namespace {

using zr_api::Portfolio;
using zr_api::RegionRow;

// This height and the next serve both a chart and the placeholder that stands in for its panel
// until the data is there.
constexpr float states_height = 192;
constexpr float bands_height = 224;

std::string customers_text(const Translations& t, std::int64_t count) {
  return counted(t, "reports.customersCount", count);
}

// Draws the states in the order given, without sorting. Sales with no state are kept under a label
// of their own, so the bars do not silently leave them out.
Element states_chart(const std::vector<RegionRow>& states, const Translations& t) {
  charts::BarChart chart{
      .value_name = t("reports.columns.value"), .vertical = true, .label_width = 76, .thickness = 56};
  for (const auto& region : states)
    chart.bars.push_back(money_bar(region.state.value_or(t("reports.noState")), region.sales));
  return money_bars(std::move(chart), t.language()).height(states_height);
}

// On a phone the number of customers moves below the name. Elsewhere it has its own place in the
// line, and the sales get a minimum width so that the amounts line up from row to row.
Element city_row(std::size_t index, const RegionRow& region, const ViewContext& ctx) {
  // A missing city gets a text in its place, while a missing state just drops the part after the
  // dot.
  Element name = row({text(region.city.value_or(ctx.t("reports.noCity"))).one_line(),
                      region.state ? muted("· " + *region.state).one_line() : Element{}})
                     .spacing(4)
                     .width(fill);
  const Element customers = muted(customers_text(ctx.t, region.customers), 12);
  Element sales = text(format_money(region.sales)).medium().align_x(Align::End);
  Element line = ctx.width_class == WidthClass::Phone ? row({rank(index), column({name, customers}), sales})
                                                      : row({rank(index), name, customers, sales.min_width(112)});
  return line.spacing(8).center_y();
}

// The states alone decide whether there is anything to show: if they are empty, the cities are not
// looked at. The rank of a city is its position in the list, so the order received is the ranking.
Element places_of(const zr_api::Regions& regions, const ViewContext& ctx) {
  if (regions.states.empty()) return no_sales(ctx.t, 256);
  Element cities = column().spacing(8);
  for (std::size_t index = 0; index < regions.cities.size(); ++index)
    cities.push(city_row(index, regions.cities[index], ctx));
  return column({states_chart(regions.states, ctx.t), cities}).spacing(20);
}

Element coverage_tile(const Portfolio& portfolio, const Translations& t) {
  // The plural form follows the number of customers in the portfolio; the number who bought is
  // only filled in as text.
  const std::string hint = t.plural("reports.portfolio.coverageHint", portfolio.customers,
                                    {{"bought", whole_number(portfolio.bought, t.language())}});
  return figure_block({t("reports.portfolio.coverage"), format_percent(portfolio.coverage, t.language()), hint}, false)
      .width(fill);
}

// Open and overdue bills, each with its amount and how many customers it concerns.
Element bills_tiles(const Portfolio& portfolio, const ViewContext& ctx) {
  const Translations& t = ctx.t;
  const Figure open{t("reports.portfolio.open"), format_money(portfolio.open_bills_value),
                    customers_text(t, portfolio.open_bills_customers)};
  const Figure overdue{t("reports.portfolio.overdue"), format_money(portfolio.overdue_value),
                       customers_text(t, portfolio.overdue_customers)};
  // Only the overdue figure can be marked, and only when its value is above zero. The spacing
  // replaces the one band() sets.
  return band(ctx.width_class != WidthClass::Phone,
              {{figure_block(open, false)}, {figure_block(overdue, portfolio.overdue_value > 0)}})
      .spacing(12);
}

// One bar for each band, in the order given, counting customers rather than money.
Element last_purchases(const std::vector<zr_api::Band>& bands, const Translations& t) {
  charts::BarChart chart{.value_name = t("reports.columns.customers"), .label_width = 84, .thickness = 18};
  // The band's name is the end of a translation key, so each name that can arrive needs a text
  // under "reports.portfolio.bands.".
  for (const auto& [name, customers] : bands)
    chart.bars.push_back(count_bar(t("reports.portfolio.bands." + name), customers, t.language()));
  return column({text(t("reports.portfolio.lastPurchase")).medium(),
                 count_bars(std::move(chart), t.language()).height(bands_height)})
      .spacing(8);
}

}  // namespace

Element regions_panel(const std::optional<zr_api::Regions>& regions, const ViewContext& ctx) {
  // None means not loaded yet. Regions that are loaded but empty still get the card, with the note
  // that there are no sales inside it.
  if (!regions) return chart_placeholder(states_height);
  return section_card(ctx.t("reports.regions.title"), ctx.t("reports.regions.description"), places_of(*regions, ctx));
}

Element portfolio_panel(const std::optional<Portfolio>& portfolio, const ViewContext& ctx) {
  // Has to come first, as the lines below read the portfolio without checking again.
  if (!portfolio) return chart_placeholder(bands_height);
  const Element figures = column({coverage_tile(*portfolio, ctx.t), bills_tiles(*portfolio, ctx)}).spacing(12);
  return section_card(ctx.t("reports.portfolio.title"), ctx.t("reports.portfolio.description"),
                      column({figures, last_purchases(portfolio->bands, ctx.t)}).spacing(20));
}

}  // namespace zr_desktop::screens::dashboard
