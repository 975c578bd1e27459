#pragma once

#include "zr_api/types/bills.h"
#include "zr_api/types/customers.h"
#include "zr_desktop/screens/shared/page.h"

/// The marks that customers and their bills carry.
namespace zr_desktop::screens::customers {

/// A circle that tells its meaning in a tooltip.
inline constexpr BadgeForm mark_only{.labelled = false};

std::string legend_title(zr_core::CustomerLegend kind, const Translations& t);
Element legend_badge(zr_core::CustomerLegend kind, const Translations& t, BadgeForm form = mark_only);
/// All that apply to the customer today, in a row; labelled ones wrap.
Element legend_badges(const zr_api::Customer& customer, const Translations& t, BadgeForm form = mark_only);
/// "#1001"
Element code_tag(const zr_api::Customer& customer);
Element bill_badge(zr_api::BillState state, const Translations& t, BadgeForm form = mark_only);

std::vector<LegendEntry> customers_legend(const Translations& t);
std::vector<LegendEntry> bills_legend(const Translations& t);
Element legend_button(const Translations& t, Action open);
Element legend_dialog(const ViewContext& ctx, Text title_key, const std::vector<LegendEntry>& entries, Action close);

}  // namespace zr_desktop::screens::customers
