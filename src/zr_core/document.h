#pragma once

#include <optional>
#include <string>
#include <string_view>

/// Brazilian document and contact numbers. A text that fits no mask is shown as it is.
namespace zr_core::document {

using OptionalText = std::optional<std::string_view>;

std::string digits(std::string_view text);
/// Only its letters and digits, in upper case.
std::string normalize_tax_id(std::string_view text);
/// A CPF or a CNPJ; a dash for none.
std::string format_tax_id(OptionalText text);
/// None for a text without digits.
std::optional<std::string> format_zip_code(OptionalText text);
std::optional<std::string> format_phone(OptionalText text);

}  // namespace zr_core::document
