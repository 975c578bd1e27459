#pragma once

#include <vector>

#include "zr_base/clock.h"
#include "zr_core/language.h"

namespace zr_core {

using Date = std::chrono::year_month_day;
using DateTime = zr_base::clock::CivilTime;

/// How long ago a customer last bought (the first six), and how their bills stand.
enum class CustomerLegend { Today, Month, Quarter, Semester, Year, None, Bills, Overdue };
constexpr auto describe(Tag<CustomerLegend>) {
  return enumeration("today", "month", "quarter", "semester", "year", "none", "bills", "overdue");
}

/// From `from` to before `until`; a missing side is open.
struct DateRange {
  std::optional<Date> from;
  std::optional<Date> until;

  bool operator==(const DateRange&) const = default;
  bool contains(Date date) const { return (!from || *from <= date) && (!until || date < *until); }
};

namespace dates {

/// In the machine's time zone.
Date today();
std::string today_iso();
std::string date_iso(Date date);
Date add_days(Date date, int days);
/// The day is cut to the length of the month.
Date months_before(Date date, int months);
Date first_of_month(Date date);

std::string format_date(Date date, Language language);
std::string format_date_time(const DateTime& time, Language language);
/// A text that is no ISO date stays as it is.
std::string format_iso_text(std::string_view text, Language language);
std::string_view month_name(std::chrono::month month, Language language, bool long_form);
/// Of a day ("2024-03-05") or a month ("2024-03"); any other key stays as it is.
std::string period_label(std::string_view key, Language language, bool long_form);
std::optional<Date> parse_typed_date(std::string_view typed, Language language);

DateRange recency_window(CustomerLegend recency, Date today);
/// The recency, then `Overdue` or `Bills` where one applies.
std::vector<CustomerLegend> purchase_recency(std::int64_t open_bills, std::int64_t overdue_bills,
                                             std::optional<Date> last_order, Date today);

}  // namespace dates
}  // namespace zr_core
