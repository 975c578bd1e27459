#pragma once

#include "zr_api/types/customers.h"
#include "zr_api/types/drafts.h"
#include "zr_api/types/registration.h"
#include "zr_desktop/i18n/translations.h"

namespace zr_desktop::screens::customers {

/// The trade name, or the company's when there is none.
const std::string& display_name(const zr_api::Customer& customer);
/// Likewise, of the customer chosen for an order.
const std::string& display_name(const zr_api::Chosen& customer);
std::optional<zr_core::Date> last_order_date(const zr_api::Customer& customer);
/// As of today: how long ago they bought, then how their bills stand.
std::vector<zr_core::CustomerLegend> legend_kinds(const zr_api::Customer& customer);

/// "by city and by state"; none when only the name, code or document matched.
std::optional<std::string> searched_by_text(const i18n::Translations& t,
                                            const std::vector<zr_api::SearchMatch>& matched);
/// None for a code that has no text.
std::optional<std::string> refusal_text(const i18n::Translations& t, const std::optional<std::string>& code);
std::optional<std::string> proposal_refusal_text(const i18n::Translations& t, const zr_api::Proposal& proposal);
/// "2024-05-06" day, month and year, "06/05/2024", in every language: a customer's and a bill's dates are read beside
/// the office's own papers, which write them so.
std::string day_month_year(std::string_view date);

}  // namespace zr_desktop::screens::customers
