/*
 * Turns counts, date ranges and report periods into texts in the language of the translations or
 * the one passed in.
 */
#include "zr_desktop/screens/shared/reports/texts.h"

#include <fmt/format.h>

#include "zr_core/dates.h"
#include "zr_core/format.h"

namespace zr_desktop::screens::reports {

std::string whole_number(double number, zr_core::Language language) {
  return zr_core::format::format_number(number, language, 0, 0);
}

std::string counted(const i18n::Translations& t, std::string_view key, std::int64_t count) {
  // The count goes in twice: as a number for the plural form, and as text to be shown.
  return t.plural(key, count, {{"formatted", whole_number(count, t.language())}});
}

i18n::Arguments range_arguments(const zr_api::Range& range, zr_core::Language language) {
  using zr_core::dates::format_iso_text;
  return {{"from", format_iso_text(range.from, language)}, {"to", format_iso_text(range.to, language)}};
}

std::string period_name(const i18n::Translations& t, zr_api::ReportPeriod period) {
  // The key ends in the enumerator's name, so renaming one needs its text renamed too.
  return t(fmt::format("reports.periods.{}", zr_base::enum_name(period)));
}

}  // namespace zr_desktop::screens::reports
