/*
 * Gives the dashboard's panels their common parts: layouts, texts for values that may be missing,
 * and charts with labelled axes. Callers fill a chart with bars or points and pass it by value.
 * money_bars, count_bars and money_trend then work out the ticks from its largest value and hand
 * it on, so ticks set by the caller are overwritten.
 */
#include "zr_desktop/screens/dashboard/figures.h"

namespace zr_desktop::screens::dashboard {
namespace {

std::vector<charts::Tick> number_ticks(double max, Language language) {
  std::vector<charts::Tick> ticks;
  for (const double value : charts::scale::ticks(max, true)) ticks.push_back({value, whole_number(value, language)});
  return ticks;
}

std::vector<charts::Tick> money_ticks(double max, Language language) {
  std::vector<charts::Tick> ticks;
  for (const double value : charts::scale::ticks(max, false))
    ticks.push_back({value, format_money_axis(value, language)});
  return ticks;
}

// Starts from 0, so no bars, or none above zero, give 0.
double longest(const std::vector<charts::Bar>& bars) {
  double most = 0;
  for (const auto& bar : bars) most = std::max(most, bar.value);
  return most;
}

}  // namespace

// Shares divide the width by their portions when side by side. The spacing is a default that a
// caller can set again on the result.
Element band(bool side_by_side, std::vector<Share> shares) {
  Element all = side_by_side ? row().align_y(Align::Stretch) : column();
  for (auto& share : shares) all.push(share.element.width(portion(share.portion)));
  return all.spacing(20);
}

Element no_sales(const Translations& t, float height) { return chart_empty(t("reports.empty"), height); }

Element swatch(std::size_t slice) { return space(10, 10).background(charts::slice_color(slice), 2); }

// Takes a position from 0 and shows it from 1.
Element rank(std::size_t index) { return muted(std::to_string(index + 1), 12).min_width(20); }

// Without an action the name is plain text, with neither the look nor the role of a link. A
// missing name gets a text instead.
Element name_link(const std::optional<std::string>& name, const Translations& t, Action open) {
  Element shown = text(name.value_or(t("reports.unregistered"))).medium().lines(2);
  if (!open) return shown;
  return shown.style(style::text_button(color::text, color::primary_text)).role(Role::Link).on_press(std::move(open));
}

// A lead of "A" and a text of "B" give "A · B"; without a lead the text stands alone, with no dot.
std::string after(const std::optional<std::string>& lead, const std::string& text) {
  return lead ? *lead + " · " + text : text;
}

// None stays none, so that a missing amount is not written as zero.
OptionalText money_if_any(std::optional<double> amount) {
  return amount ? OptionalText(format_money(*amount)) : std::nullopt;
}

BadgeChange change_of(std::optional<double> ratio, const Translations& t, Text new_key) {
  // With no ratio there is no percentage to write, so the same text is both shown and spoken.
  if (!ratio) return {t(new_key), ratio, t(new_key)};
  // The sign is dropped: −0.12 and 0.12 show the same figure. The direction lives in the ratio
  // passed along and in the spoken text.
  const std::string shown = format_percent(std::abs(*ratio), t.language());
  // Indexed by the value direction_of returns, so the order here must follow that enum.
  constexpr const char* spoken_keys[] = {"", "reports.change.level", "reports.change.up", "reports.change.down"};
  return {shown, ratio, t(spoken_keys[static_cast<int>(direction_of(ratio))], {{"change", shown}})};
}

// Adds the previous period's two dates to the range's own arguments, so one text can name both
// periods.
i18n::Arguments period_arguments(const zr_api::Overview& overview, Language language) {
  auto arguments = reports::range_arguments(overview.range, language);
  arguments.emplace_back("previousFrom", zr_core::dates::format_iso_text(overview.previous_range.from, language));
  arguments.emplace_back("previousTo", zr_core::dates::format_iso_text(overview.previous_range.to, language));
  return arguments;
}

charts::Bar money_bar(std::string label, double amount) { return {std::move(label), format_money(amount), amount}; }

charts::Bar count_bar(std::string label, std::int64_t count, Language language) {
  return {std::move(label), whole_number(count, language), static_cast<double>(count)};
}

double largest_amount(const charts::TrendChart& chart) {
  double most = 0;
  // The previous line counts only when it has a name, as in the legend. With 80 now and 120
  // before, the result is 120 with a previous name and 80 without. Missing amounts count as 0.
  for (const auto& point : chart.points)
    most = std::max({most, point.current.value_or(0), chart.previous_name ? point.previous.value_or(0) : 0});
  return most;
}

Element money_bars(charts::BarChart chart, Language language) {
  // The ticks read the bars, so they must be worked out before the chart is moved away.
  chart.ticks = money_ticks(longest(chart.bars), language);
  return charts::bar_chart(std::move(chart));
}

Element count_bars(charts::BarChart chart, Language language) {
  chart.ticks = number_ticks(longest(chart.bars), language);
  return charts::bar_chart(std::move(chart));
}

Element money_trend(charts::TrendChart chart, Language language) {
  chart.ticks = money_ticks(largest_amount(chart), language);
  // Built before the chart is moved below, because it reads both names from it.
  const Element legend = row({legend_item(color::primary, chart.current_name),
                              chart.previous_name ? legend_item(color::muted_text, *chart.previous_name) : Element{}})
                             .spacing(16);
  return column({charts::trend_chart(std::move(chart)).height(trend_height), legend}).spacing(8).center_x();
}

Element centered_donut(std::vector<charts::Slice> slices) {
  // The chart has a fixed size; the container takes the full width so that there is room to centre
  // it in.
  return container(charts::donut_chart(std::move(slices)).square(192)).width(fill).center_x();
}

}  // namespace zr_desktop::screens::dashboard
