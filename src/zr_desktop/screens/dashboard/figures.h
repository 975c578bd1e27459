#pragma once

#include "zr_core/format.h"
#include "zr_desktop/screens/shared/page.h"
#include "zr_desktop/screens/shared/reports/texts.h"
#include "zr_ui/charts/bars.h"
#include "zr_ui/charts/donut.h"
#include "zr_ui/charts/trend.h"

/// What the dashboard's panels are made of.
namespace zr_desktop::screens::dashboard {

namespace charts = zr_ui::charts;
using namespace zr_core::format;
using reports::counted;
using reports::whole_number;
using zr_core::Language;

inline constexpr float trend_height = 288;

struct Share {
  Element element;
  float portion = 1;
};

/// Side by side by their portions and equally tall, or else one under the other.
Element band(bool side_by_side, std::vector<Share> shares);

Element no_sales(const Translations& t, float height);
Element swatch(std::size_t slice);
Element rank(std::size_t index);
/// A name that leads somewhere, unless the action is empty.
Element name_link(const std::optional<std::string>& name, const Translations& t, Action open);
/// Joined by a middle dot, when there is a lead.
std::string after(const std::optional<std::string>& lead, const std::string& text);

OptionalText money_if_any(std::optional<double> amount);
/// The sign shows in the badge's arrow, never in its text. No ratio means that there was nothing before.
BadgeChange change_of(std::optional<double> ratio, const Translations& t, Text new_key);
/// The dates of the period and of the one before it.
i18n::Arguments period_arguments(const zr_api::Overview& overview, Language language);

charts::Bar money_bar(std::string label, double amount);
charts::Bar count_bar(std::string label, std::int64_t count, Language language);
/// Of the series that are drawn; at least 0.
double largest_amount(const charts::TrendChart& chart);

// These give the chart its ticks.
Element money_bars(charts::BarChart chart, Language language);
Element count_bars(charts::BarChart chart, Language language);
/// With its legend.
Element money_trend(charts::TrendChart chart, Language language);

Element centered_donut(std::vector<charts::Slice> slices);

}  // namespace zr_desktop::screens::dashboard
