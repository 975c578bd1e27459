#pragma once

#include "zr_api/types/reports.h"
#include "zr_desktop/i18n/translations.h"

/// How the reports and the dashboard write their figures.
namespace zr_desktop::screens::reports {

std::string whole_number(double number, zr_core::Language language);
/// A plural text whose "formatted" is the count with its digits grouped.
std::string counted(const i18n::Translations& t, std::string_view key, std::int64_t count);
/// "from" and "to", as dates of the language.
i18n::Arguments range_arguments(const zr_api::Range& range, zr_core::Language language);
std::string period_name(const i18n::Translations& t, zr_api::ReportPeriod period);

}  // namespace zr_desktop::screens::reports
