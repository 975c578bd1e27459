/*
 * Works out the words shown for a customer, a search and a refused proposal. `legend_kinds` builds
 * on `last_order_date` and `proposal_refusal_text` on `refusal_text`; the optional results are
 * empty when there is nothing to tell.
 */
#include "zr_desktop/screens/shared/customers/texts.h"

#include <fmt/format.h>

#include "zr_base/text.h"
#include "zr_core/dates.h"
#include "zr_desktop/screens/shared/words.h"

namespace zr_desktop::screens::customers {

using zr_base::text::is_blank;

// Returns a reference into the customer, which must outlive its use. A trade name of blanks counts
// as none.
const std::string& display_name(const zr_api::Customer& customer) {
  return customer.trade_name && !is_blank(*customer.trade_name) ? *customer.trade_name : customer.company_name;
}

const std::string& display_name(const zr_api::Chosen& customer) {
  return customer.trade_name && !is_blank(*customer.trade_name) ? *customer.trade_name : customer.company_name;
}

std::optional<zr_core::Date> last_order_date(const zr_api::Customer& customer) {
  // A missing date is parsed as empty text, so it takes the same path as an unreadable one.
  return zr_base::clock::parse_date(customer.activity.last_order_on.value_or(""));
}

std::vector<zr_core::CustomerLegend> legend_kinds(const zr_api::Customer& customer) {
  return zr_core::dates::purchase_recency(customer.activity.open_bills, customer.activity.overdue_bills,
                                          last_order_date(customer), zr_core::dates::today());
}

std::optional<std::string> searched_by_text(const i18n::Translations& t,
                                            const std::vector<zr_api::SearchMatch>& matched) {
  std::vector<std::string> fields;
  for (const auto field : zr_api::named_matches(matched))
    fields.push_back(t(fmt::format("customers.searchedBy.{}", zr_base::enum_name(field))));
  if (fields.empty()) return std::nullopt;
  // The last field is set apart to follow the "and": three fields read "a, b and c", and a single
  // one stands alone.
  const std::string last = fields.back();
  fields.pop_back();
  if (fields.empty()) return last;
  return fmt::format("{} {} {}", zr_base::text::join(fields, ", "), t("customers.searchedBy.and"), last);
}

std::optional<std::string> refusal_text(const i18n::Translations& t, const std::optional<std::string>& code) {
  const auto found = code ? t.lookup("customerProposals.refusal." + *code) : std::nullopt;
  return found ? std::optional<std::string>(*found) : std::nullopt;
}

std::optional<std::string> proposal_refusal_text(const i18n::Translations& t, const zr_api::Proposal& proposal) {
  const auto named = refusal_text(t, proposal.rejection_code);
  // Without a written reason the code's text is all there is, and it may be none as well.
  if (!proposal.rejected_reason || is_blank(*proposal.rejected_reason)) return named;
  if (!named) return *proposal.rejected_reason;
  // Only these two codes show the written reason after their text; for other codes with a text,
  // that text stands alone.
  const bool explained = proposal.rejection_code == "sankhya_refused" || proposal.rejection_code == "refused_by_office";
  return explained ? *named + " " + *proposal.rejected_reason : *named;
}

std::string day_month_year(std::string_view date) {
  // As the office writes them, in every language.
  auto pieces = zr_base::text::split(date, '-');
  // Makes the three indexes below valid for shorter input: "2024-05" gives "/05/2024".
  pieces.resize(3);
  return fmt::format("{}/{}/{}", pieces[2], pieces[1], pieces[0]);
}

}  // namespace zr_desktop::screens::customers
