/*
 * Lays out a finished YearComparison: a summary card with the year selectors, the totals and the
 * difference, then a chart by month and a table of the same months. body() puts these together
 * from the private builders. The selectors and the swap button only send messages; the new years
 * come back as another comparison. Months are counted from 0 throughout, and a month without an
 * amount is kept apart from a month of zero.
 */
#include "zr_base/text.h"
#include "zr_desktop/screens/dashboard/compare.h"
#include "zr_desktop/screens/dashboard/figures.h"

namespace zr_desktop::screens::dashboard::compare {
namespace {

using zr_core::YearComparison;

// Counted from 0, as in comparison.through and in month_name.
constexpr unsigned december = 11;

// The names come from a single translation, separated by commas, January first. If a language
// lists too few, the months beyond have an empty name instead of a read past the end.
std::string month_name(const Translations& t, std::size_t month) {
  const std::string all = t("dashboard.monthsShort");
  const auto names = zr_base::text::split(all, ',');
  return month < names.size() ? std::string(names[month]) : "";
}

// The key names the text shown when there is no ratio to give.
Element badge(std::optional<double> change, const Translations& t) {
  return change_badge(change_of(change, t, "dashboard.compare.new"));
}

// Shows the side's year and opens the picker for that side. The id differs by side because both
// selectors are on the page together.
Element year_selector(CompareSide side, int year, const Translations& t, const Send<Message>& send) {
  constexpr Style selector{style::outlined(color::muted, color::border, 16), {color::subtle}};
  return column({muted(side_name(t, side), 12).medium().one_line(),
                 row({heading(std::to_string(year), 20).width(fill), icon(Icon::ChevronDown, 18, color::muted_text)})
                     .center_y()})
      .spacing(2)
      .width(fill)
      .padding(12, 16)
      .style(selector)
      .id(side == CompareSide::Year ? "compare-year" : "compare-against")
      .on_press(send(OpenPicker{side}));
}

Element selectors(const YearComparison& comparison, const Translations& t, const Send<Message>& send) {
  const Element swap = button(icon(Icon::ArrowLeftRight, 18, color::muted_text))
                           .square(36)
                           .style(style::hover_button(color::subtle, pill))
                           .label(t("dashboard.compare.swap"))
                           .on_press(send(Swap{}));
  return row({year_selector(CompareSide::Year, comparison.year, t, send), swap,
              year_selector(CompareSide::Against, comparison.against_year, t, send)})
      .spacing(8)
      .center_y();
}

Element year_totals(const YearComparison& comparison, const Translations& t) {
  // A through of 11 reads as the whole year, while 2 names the third month, March. Both tiles
  // carry the same text, so a running year is not taken for a full one.
  const std::string months = comparison.through == december
                                 ? t("dashboard.compare.wholeYear")
                                 : t("dashboard.compare.through", {{"month", month_name(t, comparison.through)}});
  const auto tile = [&](int year, double total) {
    return stat_tile({std::to_string(year), format_money_compact(total, t.language(), true), months});
  };
  return row({tile(comparison.year, comparison.total), tile(comparison.against_year, comparison.total_against)})
      .spacing(8)
      .align_y(Align::Stretch);
}

Element difference_tile(const YearComparison& comparison, const Translations& t) {
  const double difference = comparison.total - comparison.total_against;
  // The sign is written by hand and the amount formatted without one, or a loss would carry two.
  // Totals of 80 and 100 give a difference of −20, shown as "−" and the amount 20. No difference
  // at all gets a "+".
  const std::string amount =
      (difference < 0 ? "−" : "+") + format_money_compact(std::abs(difference), t.language(), true);
  return row({column({muted(t("dashboard.compare.change"), 12).medium(), heading(amount, 16)}).spacing(2).width(fill),
              badge(comparison.change, t)})
      .spacing(12)
      .center_y()
      .padding(14, 16)
      .background(color::muted, 16);
}

Element months_chart(const YearComparison& comparison, const Translations& t) {
  charts::TrendChart chart{.current_name = std::to_string(comparison.year),
                           .previous_name = std::to_string(comparison.against_year)};
  for (const auto& month : comparison.rows) {
    // The number of points so far is the month's index, because each pass adds exactly one. The
    // name must be read before the push, and no month may be skipped.
    const std::string name = month_name(t, chart.points.size());
    // The amounts stay optional, so a month without a figure gives the chart no value and no text
    // instead of a zero.
    chart.points.push_back(
        {month.value, month.against, name, name, money_if_any(month.value), money_if_any(month.against)});
  }
  // largest_amount starts from 0, so the chart gives way to the empty note unless some month of
  // either year is above zero.
  return largest_amount(chart) > 0 ? money_trend(std::move(chart), t.language()) : no_sales(t, 128);
}

// None becomes a dash, while an amount of 0 is still written as money.
Element money_cell(std::optional<double> amount, Language language) {
  return amount ? text(format_money_compact(*amount, language, false)) : muted("—");
}

// The title row, the months and the total are all built here, which is what lines them up: the
// change column has a fixed width and the two amounts share the rest equally. On a phone the name
// is fixed too, to leave the amounts room.
Element table_row(const ViewContext& ctx, Element name, Element value, Element against, Element change) {
  const bool narrow = ctx.width_class == WidthClass::Phone;
  const auto amount = [&](Element cell) -> Element { return cell.width(fill).align_x(Align::End); };
  return row({name.one_line().width(narrow ? 36 : fill), amount(value), amount(against),
              container(change).width(narrow ? 76 : 96).align_x(Align::End)})
      .spacing(narrow ? 4 : 8)
      .center_y();
}

Element months_table(const YearComparison& comparison, const ViewContext& ctx) {
  const Translations& t = ctx.t;
  const auto title = [](Text name) -> Element { return muted(name, 12).medium(); };
  const auto money = [&](std::optional<double> amount) { return money_cell(amount, t.language()); };
  // The title row passes an empty element for the change column, so it still has four cells.
  Element table = column({table_row(ctx, title(t("dashboard.compare.month")), title(std::to_string(comparison.year)),
                                    title(std::to_string(comparison.against_year)), {})
                              .padding({.bottom = 8}),
                          rule(color::border)});
  for (std::size_t index = 0; index < comparison.rows.size(); ++index) {
    // Bound by position, so this relies on the order in which the row's fields are declared.
    const auto& [value, against, change] = comparison.rows[index];
    // A badge needs an amount on both sides. Otherwise the "new" text would appear beside months
    // that simply have no figure yet; the empty element keeps the cell.
    table.push(table_row(ctx, text(month_name(t, index)), money(value), money(against),
                         value && against ? badge(change, t) : Element{})
                   .min_height(36));
    table.push(rule(color::border));
  }
  // The totals and their change come from the comparison and are not added up from the rows, so
  // they match the summary card.
  return table.push(table_row(ctx, heading(t("dashboard.compare.total"), 14), money(comparison.total).semibold(),
                              money(comparison.total_against).semibold(), badge(comparison.change, t))
                        .padding({.top = 10}));
}

}  // namespace

Element body(const YearComparison& comparison, const ViewContext& ctx, const Send<Message>& send) {
  const Translations& t = ctx.t;
  const Element summary = card(
      column({selectors(comparison, t, send), year_totals(comparison, t), difference_tile(comparison, t)}).spacing(12));
  const Element chart = section_card(t("dashboard.compare.byMonth"), {}, months_chart(comparison, t));
  const Element table = section_card(t("dashboard.compare.table"),
                                     t("dashboard.compare.tableHint", {{"against", comparison.against_year}}),
                                     months_table(comparison, ctx));
  // The summary and the chart stand side by side from Large upwards, sharing the width 2 to 3. The
  // spacing and alignment are set after band() has set its own, and replace them.
  return column(
             {band(ctx.width_class >= WidthClass::Large, {{summary, 2}, {chart, 3}}).spacing(16).align_y(Align::Start),
              table})
      .spacing(16);
}

}  // namespace zr_desktop::screens::dashboard::compare
