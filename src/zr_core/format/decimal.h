#pragma once

#include <string>

#include "zr_core/language.h"

namespace zr_core::format::decimal {

/// A finite number as its decimal digits, so that it rounds the way a person would round it.
struct DecimalText {
  std::string integer;
  std::string fraction;
  bool negative = false;
};

/// The shortest digits that read back as the value, without an exponent.
std::string plain_text(double finite);
DecimalText split_number(std::string_view digits, bool negative);
DecimalText digits_of(double finite);

DecimalText round_fraction(DecimalText number, std::size_t places);
DecimalText shift_point(DecimalText number, std::size_t places);
double to_f64(const DecimalText& number);
/// Rounds the true binary value, unlike the formatters: 2.675 lies just below its digits and gives 2.67.
double round_to(double value, std::size_t places);
std::string group_digits(const DecimalText& number, Language language);

}  // namespace zr_core::format::decimal
