/*
 * Formats Brazilian tax numbers, postal codes and phones. Each formatter strips the typed text to
 * its bare characters and hands them to `masked`, which chooses a mask by length alone. When no
 * mask fits, the text comes back as it was typed.
 */
#include "zr_core/document.h"

#include <algorithm>

#include "zr_base/text.h"

namespace zr_core::document {
namespace {

namespace text = zr_base::text;

/// In the first mask that has exactly as many '#' as there are characters.
std::string masked(std::string_view characters, std::initializer_list<std::string_view> masks,
                   std::string_view otherwise) {
  for (const auto mask : masks) {
    if (std::ranges::count(mask, '#') != std::ssize(characters)) continue;
    std::string filled(mask);
    // Each character takes the first '#' left, so the characters must not include '#' themselves;
    // the callers pass just letters and digits.
    for (const char character : characters) filled[filled.find('#')] = character;
    return filled;
  }
  return std::string(otherwise);
}

}  // namespace

std::string digits(std::string_view typed) { return text::ascii_digits(typed); }

std::string normalize_tax_id(std::string_view typed) {
  std::string kept = text::to_upper(typed);
  std::erase_if(kept, [](char c) { return !text::is_ascii_letter(c) && !text::is_ascii_digit(c); });
  return kept;
}

std::string format_tax_id(OptionalText typed) {
  if (!typed || typed->empty()) return "—";
  const std::string id = normalize_tax_id(*typed);
  constexpr std::string_view cpf = "###.###.###-##", cnpj = "##.###.###/####-##";
  // Eleven digits take the first mask and fourteen the second. An id with letters is tried against
  // the second alone, so eleven characters with a letter among them stay as typed.
  return digits(id) == id ? masked(id, {cpf, cnpj}, *typed) : masked(id, {cnpj}, *typed);
}

std::optional<std::string> format_zip_code(OptionalText typed) {
  const std::string code = digits(typed.value_or(""));
  // Digits were found, so `typed` holds a value by the time it is dereferenced.
  return code.empty() ? std::nullopt : std::optional(masked(code, {"#####-###"}, *typed));
}

std::optional<std::string> format_phone(OptionalText typed) {
  std::string number = digits(typed.value_or(""));
  if (number.empty()) return std::nullopt;
  // 55 can also be an area code, so it is dropped only when more than 11 digits are there. It goes
  // before the zero, which stands behind it: 55011912345678 becomes 011912345678, then
  // 11912345678, shown as "(11) 91234-5678".
  if (number.size() > 11 && number.starts_with("55")) number.erase(0, 2);
  if ((number.size() == 11 || number.size() == 12) && number.starts_with('0')) number.erase(0, 1);
  return masked(number, {"(##) ####-####", "(##) #####-####"}, *typed);
}

}  // namespace zr_core::document
