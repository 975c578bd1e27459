/*
 * Selects and sorts order rows in memory, without changing them. apply resolves the period and the
 * search words once, tests each row against the filters and then the words, and sorts the
 * positions of those that pass. The legend filter compares the result of status_legend, not the
 * raw status, so a change in that mapping also changes which rows are found. The current day is
 * passed in, and no state is kept between calls.
 */
#include "zr_core/order_filters.h"

#include <algorithm>
#include <compare>

#include "zr_base/text.h"
#include "zr_core/search.h"

namespace zr_core::order_filters {
namespace {

namespace text = zr_base::text;

// Goes through the same normalize as the search, or the two would not compare. The tax id is there
// twice, as stored and as bare digits.
std::string row_search_text(const FilterRow& row) {
  return search::normalize(text::join(
      {row.company_name, row.trade_name, row.customer_code, row.tax_id, text::ascii_digits(row.tax_id)}, " "));
}

/// A tax id finds its row with or without its punctuation.
bool matches_search(std::string_view row_text, const std::vector<std::string_view>& words) {
  // Every word must occur somewhere in the row, in any order and also as part of a longer word.
  return std::ranges::all_of(words, [&](std::string_view word) {
    const std::string digits = text::ascii_digits(word);
    // Only a word made of digits and tax id punctuation is also tried as bare digits; "loja-10"
    // must match as written, or it would find every row with a 10.
    const bool is_number = !digits.empty() && word.find_first_not_of("-./0123456789") == word.npos;
    return text::contains(row_text, word) || (is_number && text::contains(row_text, digits));
  });
}

bool matches_seller(const std::optional<std::string>& sub_rep_id, std::string_view scope) {
  if (scope == "all") return true;
  // "team" wants a row with a sub-representative, "mine" one without.
  if (scope == "mine" || scope == "team") return sub_rep_id.has_value() == (scope == "team");
  // Skips the four characters of "sub:"; the size test keeps substr from throwing on a shorter
  // text. A row without a sub-representative equals no id.
  return scope.size() >= 4 && sub_rep_id == scope.substr(4);
}

template <class T, class Value>
bool allows(const std::vector<T>& chosen, const Value& value) {
  // Once something is chosen, a row without a value, such as one with no branch, does not pass.
  return chosen.empty() || std::find(chosen.begin(), chosen.end(), value) != chosen.end();
}

bool passes(const FilterRow& row, const OrderFilters& filters, const DateRange& period) {
  // Both limits are included: a total equal to the minimum or the maximum passes.
  const bool out_of_range =
      (filters.min_total && *filters.min_total > row.total) || (filters.max_total && row.total > *filters.max_total);
  return period.contains(zr_base::clock::to_local(row.created_at).date) && !out_of_range &&
         allows(filters.legends, status_legend(row.status, row.sankhya_stage)) &&
         allows(filters.branches, row.branch) && matches_seller(row.sub_rep_id, filters.seller);
}

bool goes_before(const FilterRow& a, const FilterRow& b, OrderSort sort) {
  if (sort == OrderSort::Oldest) return a.created_at < b.created_at;
  // A total order even for NaN, which the sort needs to stay consistent. Equal totals fall back to
  // the newest first.
  const auto by_total = std::strong_order(a.total, b.total);
  if (sort == OrderSort::Newest || by_total == 0) return a.created_at > b.created_at;
  return sort == OrderSort::Highest ? by_total > 0 : by_total < 0;
}

}  // namespace

DateRange period_range(const OrderFilters& filters, Date today) {
  using namespace dates;
  // Ranges end on the day after their last one. On the 10th, Last7 runs from the 4th to the 11th,
  // which is seven days with today. A negative count in months_before goes forward.
  const Date tomorrow = add_days(today, 1), this_month = first_of_month(today);
  switch (filters.period) {
    case PeriodPreset::Today: return {today, tomorrow};
    case PeriodPreset::Last7: return {add_days(today, -6), tomorrow};
    case PeriodPreset::Last30: return {add_days(today, -29), tomorrow};
    case PeriodPreset::ThisMonth: return {this_month, months_before(this_month, -1)};
    case PeriodPreset::LastMonth: return {months_before(this_month, 1), this_month};
    case PeriodPreset::Custom: {
      const auto last = zr_base::clock::parse_date(filters.to.value_or(""));
      // The typed last day is included, so the end moves one day on. A last day that does not read
      // leaves the end unset.
      return {zr_base::clock::parse_date(filters.from.value_or("")),
              last ? std::optional(add_days(*last, 1)) : std::nullopt};
    }
    default: return {};
  }
}

OrderLegend status_legend(std::string_view status, std::optional<std::string_view> stage) {
  if (status == "held") return OrderLegend::Held;
  if (status == "sent_to_sankhya") return OrderLegend::Sent;
  if (status == "rejected_by_sankhya") return OrderLegend::Refused;
  if (status == "cancelled") return OrderLegend::Cancelled;
  // The stage counts only for a confirmed order. An unknown status is shown as still to be sent,
  // and a confirmed order with no stage or an unknown one as awaiting.
  if (status != "confirmed_by_sankhya") return OrderLegend::PendingSend;
  if (stage == "released") return OrderLegend::Released;
  if (stage == "invoiced") return OrderLegend::Invoiced;
  return stage == "cancelled" ? OrderLegend::Cancelled : OrderLegend::Awaiting;
}

bool is_in_review(OrderLegend legend, std::optional<std::string_view> price_review) {
  return legend == OrderLegend::PendingSend && price_review == "pending";
}

RowKey parse_row_key(std::string_view key) {
  // "sk:123" gives the id "123", imported. Without a colon, npos + 1 wraps to 0 and the whole key
  // is the id; only the first colon cuts.
  return {std::string(key.substr(key.find(':') + 1)), key.starts_with("sk:"), key.starts_with("team:")};
}

std::vector<std::size_t> apply(const std::vector<FilterRow>& rows, const OrderFilters& filters, std::string_view search,
                               Date today) {
  const DateRange period = period_range(filters, today);
  // Must outlive the words, which are views into it.
  const std::string wanted = search::normalize(search);
  const auto words = text::words(wanted);
  std::vector<std::size_t> positions;
  for (std::size_t position = 0; position < rows.size(); ++position)
    if (passes(rows[position], filters, period) &&
        (words.empty() || matches_search(row_search_text(rows[position]), words)))
      positions.push_back(position);
  // Stable, so rows that tie keep the order in which they came.
  std::ranges::stable_sort(positions, [&](auto a, auto b) { return goes_before(rows[a], rows[b], filters.sort); });
  return positions;
}

}  // namespace zr_core::order_filters
