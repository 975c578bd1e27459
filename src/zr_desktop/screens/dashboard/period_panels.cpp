// The period at a glance: its headline figures, its trend and its orders.

#include "zr_base/numbers.h"
#include "zr_desktop/screens/dashboard/figures.h"
#include "zr_desktop/screens/dashboard/panels.h"

namespace zr_desktop::screens::dashboard {
namespace {

using zr_api::Changes;
using zr_api::Figures;
using zr_api::Overview;

// Decides how a figure is written: Money through format_money(), Count as a whole number.
enum class Unit { Money, Count };

// A card described as data. The member pointers pick the same measure out of the current and the
// previous figures, and its ratio out of the changes, so a new card needs an entry in the table
// and no drawing code.
struct Kpi {
  Icon icon;
  const char* label_key;
  Unit unit;
  double Figures::*figure;
  // Has to name the same measure as `figure`; the types can't catch a mismatched pair.
  std::optional<double> Changes::*change;
};

// The order here is the order on the screen. Six entries fill the 6, 3 or 2 columns of
// kpi_columns() without a gap, which a seventh would not.
constexpr Kpi kpis[] = {
    {Icon::TrendingUp, "reports.kpi.sales", Unit::Money, &Figures::sales, &Changes::sales},
    {Icon::ShoppingBag, "reports.kpi.orders", Unit::Count, &Figures::orders, &Changes::orders},
    {Icon::Receipt, "reports.kpi.averageTicket", Unit::Money, &Figures::average_ticket, &Changes::average_ticket},
    {Icon::Users, "reports.kpi.customers", Unit::Count, &Figures::customers, &Changes::customers},
    {Icon::Package, "reports.kpi.units", Unit::Count, &Figures::units, &Changes::units},
    {Icon::Gift, "reports.kpi.bonus", Unit::Money, &Figures::bonus, &Changes::bonus},
};

std::string figure_text(const Kpi& kpi, const Figures& figures, Language language) {
  return kpi.unit == Unit::Money ? format_money(figures.*kpi.figure) : whole_number(figures.*kpi.figure, language);
}

// Empty when there is no earlier period to quote, except for the bonus.
OptionalText caption_of(const Kpi& kpi, const Overview& overview, const Translations& t) {
  // The bonus card is known by its member pointer. It is tested before `comparable` because its
  // caption counts orders of the current period and holds without an earlier one.
  if (kpi.figure == &Figures::bonus)
    return t.plural("reports.kpi.bonusOrders", zr_base::saturating_cast<std::int64_t>(overview.current.bonus_orders));
  if (!overview.comparable) return std::nullopt;
  return t("reports.kpi.before", {{"value", figure_text(kpi, overview.previous, t.language())}});
}

Element filled_card(const Kpi& kpi, const Overview& overview, const Translations& t, bool compact) {
  const Figure figure{t(kpi.label_key), figure_text(kpi, overview.current, t.language()), caption_of(kpi, overview, t)};
  // Worked out in either case, but the card gets it only when the periods are comparable;
  // otherwise it has no badge at all.
  const BadgeChange change = change_of(overview.change.*kpi.change, t, "reports.change.new");
  return kpi_card(kpi.icon, figure, overview.comparable ? std::optional(change) : std::nullopt, compact).height(fill);
}

// The three bars stand in for the label, the figure and the caption of a filled card.
Element skeleton_card() {
  return card(column({panel(fill, 14), panel(fill, 28), panel(fill, 12)}).spacing(12)).padding(20);
}

// Six cards make one row at Huge, two rows of three from Large up to there, and three rows of two
// below. The comparison needs the width classes to be declared from narrow to wide.
std::size_t kpi_columns(WidthClass width) {
  if (width == WidthClass::Huge) return 6;
  return width >= WidthClass::Large ? 3 : 2;
}

// A missing previous amount counts as zero. The test is for a difference from zero, so a negative
// amount counts as sales too.
bool has_sales(const zr_api::TrendPoint& point) { return point.current != 0 || point.previous.value_or(0) != 0; }

Element trend_of(const Overview& overview, const Translations& t) {
  using zr_core::dates::period_label;
  // Also true for an empty list of points, so the chart below has at least one point.
  if (std::ranges::none_of(overview.trend.points, has_sales)) return no_sales(t, trend_height);
  charts::TrendChart chart{.current_name = t("reports.trend.current")};
  // Without an earlier period the second series is left unnamed.
  if (overview.comparable) chart.previous_name = t("reports.trend.previous");
  // A missing previous amount is plotted as 0, but its text stays missing through money_if_any():
  // the line has a value at each point, and no amount is quoted that the answer didn't give.
  for (const auto& [key, current, previous] : overview.trend.points)
    chart.points.push_back({current, previous.value_or(0), period_label(key, t.language(), false),
                            period_label(key, t.language(), true), format_money(current), money_if_any(previous)});
  return money_trend(std::move(chart), t.language());
}

// Shared by the placeholder, the empty state and the chart, so that the panel doesn't jump from
// one to the next.
constexpr float marks_height = 224;

Element marks_chart(const std::vector<zr_api::MarkCount>& marks, const Translations& t) {
  if (marks.empty()) return no_sales(t, marks_height);
  charts::BarChart chart{.value_name = t("reports.marks.orders"), .label_width = 130, .thickness = 16};
  // The key is put together from the mark's own legend: a legend `x` looks up `legends.order.x`,
  // so a new one needs a text under that name.
  for (const auto& mark : marks)
    chart.bars.push_back(count_bar(t("legends.order." + mark.legend), mark.count, t.language()));
  return count_bars(std::move(chart), t.language()).height(marks_height);
}

}  // namespace

// There is one card for each entry of `kpis` with or without figures, so the grid has the same
// shape before and after the answer.
Element kpi_grid(const std::optional<Overview>& overview, const ViewContext& ctx) {
  const bool compact = ctx.width_class == WidthClass::Phone;
  Elements cards;
  for (const auto& kpi : kpis)
    cards.push_back(overview ? filled_card(kpi, *overview, ctx.t, compact) : skeleton_card());
  return grid(std::move(cards), kpi_columns(ctx.width_class), compact ? 12 : 16);
}

Element trend_panel(const std::optional<Overview>& overview, const Translations& t) {
  if (!overview) return chart_placeholder(trend_height);
  // Both texts get the same arguments; the second is for a period with nothing to compare it with.
  const std::string description =
      t(overview->comparable ? "reports.trend.description" : "reports.trend.descriptionAlone",
        period_arguments(*overview, t.language()));
  return section_card(t("reports.trend.title"), description, trend_of(*overview, t));
}

Element order_marks_panel(const std::optional<zr_api::OrderMarks>& marks, const Translations& t) {
  if (!marks) return chart_placeholder(marks_height);
  // The tiles show their totals even when there are no marks; only the chart gives way to the
  // empty state.
  const Element tiles =
      row({stat_tile({t("reports.marks.total"), whole_number(marks->total, t.language())}, Icon::ShoppingBag),
           stat_tile({t("reports.marks.pending"), whole_number(marks->pending, t.language())}, Icon::Clock)})
          .spacing(12)
          .align_y(Align::Stretch);
  return section_card(t("reports.marks.title"), {}, column({tiles, marks_chart(marks->marks, t)}).spacing(16));
}

}  // namespace zr_desktop::screens::dashboard
