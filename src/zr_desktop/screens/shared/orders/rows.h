#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zr_api/types/orders.h"
#include "zr_core/order_filters.h"
#include "zr_desktop/screens/shared/orders/export.h"
#include "zr_desktop/screens/shared/page.h"

/// What any list of orders shows of a row, and how an order's state is shown.
namespace zr_desktop::screens::orders::rows {

/// Of the keys of the rows that wait in the outbox.
inline constexpr std::string_view queued_key_prefix = "queued:";

/// None for a queued order, and for an imported one whose number does not read.
std::optional<OrderSource> source_of(std::string_view row_key);
/// Where a press on the row leads.
std::optional<Command> open_command(std::string_view row_key);

std::string customer_text(const zr_api::OrderRow& order, const Translations& t);
/// The day it was made and, when it has one, its number.
std::string date_and_number(const zr_api::OrderRow& order, const Translations& t);
Element total_text(double total);

std::string legend_key(zr_core::OrderLegend legend);
/// The legend's icon in its circle.
Element legend_mark(const ViewContext& ctx, zr_core::OrderLegend legend);
Element legend_badge(const ViewContext& ctx, zr_core::OrderLegend legend,
                     const std::optional<std::string>& price_review, BadgeForm form = {});
/// The status of an order's page with its label, as its badge is read.
std::string detail_status_words(const Translations& t, zr_core::OrderLegend legend,
                                const std::optional<std::string>& price_review);
/// The large badge of an order's page, reached by Tab and read with its label.
Element detail_status(const ViewContext& ctx, zr_core::OrderLegend legend,
                      const std::optional<std::string>& price_review);
Element status_badge(const ViewContext& ctx, const zr_api::OrderRow& order);
/// The line that names a bonus, the origin and the sub-representative; none when there is nothing to name.
Element meta_text(const ViewContext& ctx, const zr_api::OrderRow& order, bool show_origin);
/// The status badge over a line that names a bonus, the origin and the sub-representative.
Element row_badges(const ViewContext& ctx, const zr_api::OrderRow& order, bool show_origin, Align align);
/// For `legend_list`.
std::vector<LegendEntry> legend_entries(const ViewContext& ctx);

}  // namespace zr_desktop::screens::orders::rows
