/*
 * Builds the pieces of SQL text that the product queries join together, and turns result rows back
 * into values. Text and bound values grow side by side: a helper that needs a value appends it to
 * the caller's `Values` and writes its number into the text, so both must go to the statement
 * together. The rest prepares typed text, names a counted question by its conditions and values,
 * and writes kept counts at a lower sync setting.
 */
#include "zr_store/queries/fragments.h"

#include <algorithm>

#include <fmt/format.h>

#include "zr_base/text.h"

namespace zr_store::queries {

namespace text = zr_base::text;

// Columns are read by position, so the numbers must follow the order of `product_columns`, where
// the description stands last, at 17. A query may select more columns after these. A null launch
// or outlet mark reads as false.
zr_core::Product product_from_row(Row& row) {
  return {.sankhya_product_code = row.integer(0),
          .name = row.text(1),
          .description = row.optional_text(17),
          .unit = row.optional_text(2),
          .image_hash = row.optional_text(3),
          .barcode = row.optional_text(4),
          .master_box = row.optional_integer(5),
          .capacity = row.optional_text(6),
          .height_cm = row.optional_real(7),
          .width_cm = row.optional_real(8),
          .depth_cm = row.optional_real(9),
          .gross_weight_kg = row.optional_real(10),
          .net_weight_kg = row.optional_real(11),
          .volume_m3 = row.optional_real(12),
          .brand = row.optional_text(13),
          .ncm = row.optional_text(14),
          .is_launch = row.optional_flag(15).value_or(false),
          .is_outlet = row.optional_flag(16).value_or(false)};
}

// Indexed by the enum's value, so the list must keep the order of the branches and have an entry
// for each.
std::int64_t company_of(zr_core::Branch branch) {
  constexpr std::int64_t companies[] = {1, 2, 4};
  return companies[static_cast<std::size_t>(branch)];
}

// The number is the list's size after the append: with two values already held, the new one is
// "?3". Values must therefore not be removed or reordered once their text is written.
std::string placeholder(Values& values, Value value) {
  values.push_back(std::move(value));
  return "?" + std::to_string(values.size());
}

std::string placeholders(Values& values, std::span<const std::string> texts) {
  std::vector<std::string> all;
  for (const auto& text : texts) all.push_back(placeholder(values, text));
  return text::join(all, ", ");
}

// No alternatives means that nothing matches, hence "0". The parentheses let the result stand
// among conditions joined by "and".
std::string any_of(const std::vector<std::string>& conditions) {
  return conditions.empty() ? "0" : "(" + text::join(conditions, " or ") + ")";
}

std::string all_of(const std::vector<std::string>& conditions) { return text::join(conditions, " and "); }

std::optional<std::string_view> search_text(const std::optional<std::string>& typed) {
  if (!typed || text::is_blank(*typed)) return std::nullopt;
  return text::trim(*typed);
}

// True for an empty text too.
bool is_all_digits(std::string_view text) { return std::ranges::all_of(text, text::is_ascii_digit); }

std::uint32_t page_total(std::int64_t count) { return std::min<std::int64_t>(count, UINT32_MAX); }

std::string question_of(std::string_view conditions, const Values& values) {
  // Each value with its kind, and a text with its length, so that no two lists of values are written alike.
  std::string question(conditions);
  for (const auto& value : values) {
    question += '\n';
    std::visit(
        [&](const auto& held) {
          using Held = std::decay_t<decltype(held)>;
          if constexpr (std::is_same_v<Held, Null>) {
            question += "null";
          } else if constexpr (std::is_same_v<Held, std::string>) {
            // The length is needed because a text may itself hold a line break followed by what
            // looks like another value.
            question += fmt::format("text {} {}", held.size(), held);
          } else if constexpr (std::is_same_v<Held, double>) {
            // Hexadecimal form writes the double exactly, so close values stay distinct.
            question += fmt::format("real {:a}", held);
          } else {
            question += fmt::format("integer {}", held);
          }
        },
        value);
  }
  return question;
}

void keep_counted(Connection& connection, const std::function<Stored<>()>& write) {
  // Inside another transaction the setting would hold for the whole of it.
  std::optional<std::int64_t> synchronous;
  if (!connection.in_transaction())
    if (const auto set = connection.integer("PRAGMA synchronous")) synchronous = *set;
  if (synchronous) std::ignore = connection.execute("PRAGMA synchronous = NORMAL");
  // A failed write is dropped, so the setting below is put back either way.
  std::ignore = connection.transaction(write);
  if (synchronous) std::ignore = connection.execute(fmt::format("PRAGMA synchronous = {}", *synchronous));
}

// One range for each count of digits that may follow: for "12", 12 to 12, then 120 to 129, then
// 1200 to 1299, up to nine digits in all. `digits` must not be longer than `most_code_digits`, as
// the subtraction is unsigned.
std::string code_begins_with(std::string_view digits, std::int64_t code, std::string_view column, Values& values) {
  // No longer code is written with a leading zero, so only the code itself is looked for then.
  const auto most_added = digits.starts_with('0') ? 0 : most_code_digits - digits.size();
  std::vector<std::string> ranges;
  std::int64_t scale = 1;
  for (std::size_t added = 0; added <= most_added; ++added, scale *= 10) {
    // Bound in a statement of its own, so that the lower bound is numbered before the upper one.
    const auto low = placeholder(values, code * scale);
    ranges.push_back(fmt::format("{} between {} and {}", column, low, placeholder(values, (code + 1) * scale - 1)));
  }
  return any_of(ranges);
}

std::optional<std::string> barcode_pattern(std::string_view digits) {
  if (digits.size() < 6 || digits.size() > 14) return std::nullopt;
  return fmt::format("%{}{}", digits, digits.size() >= 8 ? "%" : "");
}

}  // namespace zr_store::queries
