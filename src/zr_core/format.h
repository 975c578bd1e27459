#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "zr_core/format/decimal.h"
#include "zr_core/language.h"

/// Numbers as users read them, rounded half-up on their decimal digits. One that is not finite shows as a dash.
namespace zr_core::format {

std::string format_number(double value, Language language, std::size_t min_places, std::size_t max_places);
/// Always in reais with the Brazilian separators, and a no-break space after "R$", rounded by the cents rule.
std::string format_money(double value);
/// Digits already rounded, in reais with the Brazilian separators; a minus only where a digit is not zero.
std::string money_text(const decimal::DecimalText& rounded);
/// Whole cents, as the order's figures are kept.
std::string format_cents(std::int64_t cents);
/// "1,5 mil"
std::string format_compact(double value, Language language);
std::string format_money_axis(double value, Language language);
/// For tight places: whole reais, then millions and billions.
std::string format_money_compact(double value, Language language, bool full_below_ten_thousand);
/// Of a ratio, with at most one decimal: 0.125 is "12,5%", 0.25 is "25%".
std::string format_percent(double ratio, Language language);

/// An amount as typed, Brazilian style first; none for one that is negative or does not read.
std::optional<double> parse_money(std::string_view typed);

}  // namespace zr_core::format
