/*
 * Does the calendar arithmetic, writes dates in three languages, reads typed dates and sorts
 * customers by their last purchase. The formatters mostly choose a pattern and leave the filling
 * to `written`, which takes month names from the tables below. `purchase_recency` tests the last
 * order against the windows of `recency_window`, so a filter built on those windows agrees with
 * the legends given here.
 */
#include "zr_core/dates.h"

#include <algorithm>

#include <fmt/format.h>

#include "zr_base/text.h"

namespace zr_core::dates {
namespace {

namespace chrono = std::chrono;
namespace clock = zr_base::clock;
namespace text = zr_base::text;

// The rows are Portuguese, English and Spanish, picked by the number of the `Language` value. The
// rows of both tables and the patterns given to `written` must keep that one order.
constexpr std::string_view long_months[][12] = {{"janeiro", "fevereiro", "março", "abril", "maio", "junho", "julho",
                                                 "agosto", "setembro", "outubro", "novembro", "dezembro"},
                                                {"January", "February", "March", "April", "May", "June", "July",
                                                 "August", "September", "October", "November", "December"},
                                                {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio",
                                                 "agosto", "septiembre", "octubre", "noviembre", "diciembre"}};
constexpr std::string_view short_months[][12] = {
    {"jan.", "fev.", "mar.", "abr.", "mai.", "jun.", "jul.", "ago.", "set.", "out.", "nov.", "dez."},
    {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
    {"ene", "feb", "mar", "abr", "may", "jun", "jul", "ago", "sept", "oct", "nov", "dic"}};

/// Fills the pattern of the language, in which {0} is the day, {1} the month, {2} the year and {3} the month's name.
std::string written(Date date, Language language, std::array<const char*, 3> patterns, bool long_name = true) {
  // The pattern is known only at run time, so the compiler cannot check its placeholders; a wrong
  // one throws when it is used. Arguments that a pattern does not name are ignored.
  return fmt::format(fmt::runtime(patterns[static_cast<int>(language)]), unsigned(date.day()), unsigned(date.month()),
                     int(date.year()), month_name(date.month(), language, long_name));
}

}  // namespace

Date today() { return clock::to_local(clock::now()).date; }
std::string today_iso() { return date_iso(today()); }
std::string date_iso(Date date) { return clock::iso_date(date); }
// Going through a count of days carries over month ends and leap days: 2024-02-28 plus 2 is
// 2024-03-01.
Date add_days(Date date, int days) { return chrono::sys_days(date) + chrono::days(days); }
Date first_of_month(Date date) { return date.year() / date.month() / 1; }

Date months_before(Date date, int months) {
  const auto month = date.year() / date.month() - chrono::months(months);
  // Three months before 2024-05-31 is first 2024-02-31, which is no real date but still compares;
  // the month's last day, 2024-02-29, is smaller and wins. If the month falls outside the range of
  // years, the date comes back unchanged.
  return month.ok() ? std::min<Date>(month / date.day(), month / chrono::last) : date;
}

std::string_view month_name(chrono::month month, Language language, bool long_form) {
  // The month must be from 1 to 12, since it indexes the row unchecked.
  return (long_form ? long_months : short_months)[static_cast<int>(language)][unsigned(month) - 1];
}

std::string format_date(Date date, Language language) {
  return written(date, language, {"{0:02}/{1:02}/{2}", "{1}/{0}/{2}", "{0}/{1}/{2}"});
}

std::string format_date_time(const DateTime& time, Language language) {
  if (language == Language::PtBr)
    return fmt::format("{}, {:02}:{:02}", format_date(time.date, language), time.hour, time.minute);
  // English and Spanish write the year of a moment short, as their clocks do.
  const auto short_year = (int(time.date.year()) % 100 + 100) % 100;
  const auto day = fmt::format(fmt::runtime(language == Language::En ? "{1}/{0}/{2:02}" : "{0}/{1}/{2:02}"),
                               unsigned(time.date.day()), unsigned(time.date.month()), short_year);
  if (language == Language::Es) return fmt::format("{}, {}:{:02}", day, time.hour, time.minute);
  // The hour runs from 1 to 12: 0 gives 12 AM, 12 gives 12 PM and 13 gives 1 PM.
  return fmt::format("{}, {}:{:02} {}", day, (time.hour + 11) % 12 + 1, time.minute, time.hour < 12 ? "AM" : "PM");
}

std::string format_iso_text(std::string_view iso, Language language) {
  const auto date = clock::parse_date(iso);
  return date ? format_date(*date, language) : std::string(iso);
}

std::string period_label(std::string_view key, Language language, bool long_form) {
  if (const auto day = clock::parse_date(key))
    return long_form ? written(*day, language, {"{0:02} de {3} de {2}", "{3} {0:02}, {2}", "{0:02} de {3} de {2}"})
                     : written(*day, language, {"{0:02}/{1:02}", "{1:02}/{0:02}", "{0}/{1}"});
  // "2024-03" is completed to "2024-03-01" so that it parses as a date, and the day is then left
  // out: "março de 2024", or "mar. de 2024" in the short form.
  if (const auto month = clock::parse_date(std::string(key) + "-01"))
    return written(*month, language, {"{3} de {2}", "{3} {2}", long_form ? "{3} de {2}" : "{3} {2}"}, long_form);
  return std::string(key);
}

std::optional<Date> parse_typed_date(std::string_view typed, Language language) {
  const std::string slashed = text::replace_all(text::replace_all(typed, "-", "/"), ".", "/");
  std::vector<int> numbers;
  for (const auto part : text::split(slashed, '/')) {
    const auto number = text::parse_integer(text::trim(part));
    // The limits keep the cast to int in range and turn down a date typed year first, such as
    // 2024-03-05. No lower limit is needed, as each '-' has already become a slash.
    if (!number || *number > (numbers.size() < 2 ? 31 : int(chrono::year::max()))) return std::nullopt;
    numbers.push_back(static_cast<int>(*number));
  }
  if (numbers.size() != 3) return std::nullopt;
  if (language == Language::En) std::swap(numbers[0], numbers[1]);
  // Day and month are in that order by now, so 5/3/24, or 3/5/24 in English, is 2024-03-05. Years
  // below 100 fall in the 2000s, and `ok` below refuses days such as 31/02.
  const Date date = chrono::year(numbers[2] + (numbers[2] < 100 ? 2000 : 0)) / numbers[1] / numbers[0];
  return date.ok() ? std::optional(date) : std::nullopt;
}

DateRange recency_window(CustomerLegend recency, Date today) {
  // Each window runs from one bound to the bound before it, so neighbours meet without gap or
  // overlap. With today at 2024-05-20, `Month` is from 05-01 to before 05-20, and `Quarter` from
  // 02-20 to before 05-01. `Today` has no end, and `None` no start.
  const std::optional<Date> bounds[] = {std::nullopt,
                                        today,
                                        first_of_month(today),
                                        months_before(today, 3),
                                        months_before(today, 6),
                                        months_before(today, 12),
                                        std::nullopt};
  // `Bills` and `Overdue` are no recencies; they are cut to `None`, as their own index would run
  // past the bounds.
  const auto index = static_cast<int>(std::min(recency, CustomerLegend::None));
  return {bounds[index + 1], bounds[index]};
}

std::vector<CustomerLegend> purchase_recency(std::int64_t open_bills, std::int64_t overdue_bills,
                                             std::optional<Date> last_order, Date today) {
  const auto kinds = zr_base::enum_values<CustomerLegend>();
  const auto holds_it = [&](CustomerLegend kind) { return recency_window(kind, today).contains(*last_order); };
  // The windows leave no date out, so the search finds one before its result is dereferenced.
  // `holds_it` reads `last_order`, and so runs only when there is one.
  std::vector legends{last_order ? *std::ranges::find_if(kinds, holds_it) : CustomerLegend::None};
  if (overdue_bills > 0 || open_bills > 0)
    legends.push_back(overdue_bills > 0 ? CustomerLegend::Overdue : CustomerLegend::Bills);
  return legends;
}

}  // namespace zr_core::dates
