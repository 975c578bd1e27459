/*
 * Builds the text with which a product is shared, and the settings, prices, measures and codes
 * around it. parse_share_fields turns the kept setting into fields, share_price_table tells
 * whether the price table is known or must be asked for, table_price picks the figures, and
 * share_text joins the lines that line_of gives. A field for which line_of gives nullopt leaves no
 * line behind. Wording comes from the caller's Labeller, while numbers and money are formatted
 * before they are handed to it.
 */
#include "zr_core/product.h"

#include <algorithm>

#include <fmt/format.h>

#include "zr_base/text.h"
#include "zr_core/format.h"

namespace zr_core::product {
namespace {

namespace text = zr_base::text;
using format::format_money;
using format::format_number;
using enum ProductField;

bool includes(const ProductFields& fields, ProductField field) {
  return std::ranges::find(fields, field) != fields.end();
}

OptionalText trimmed(const OptionalText& value) {
  return value && !text::is_blank(*value) ? OptionalText(text::trim(*value)) : std::nullopt;
}

OptionalText line_of(ProductField field, const Product& product, ShownPrice price, Language language,
                     const Labeller& label) {
  // The field's name doubles as the label's key, so renaming one means renaming the other. Without
  // a value the labeller is not called.
  const auto labelled = [&](const OptionalText& value, std::string_view argument = "value") {
    return value ? OptionalText(label(zr_base::enum_name(field), {{argument, *value}})) : std::nullopt;
  };
  switch (field) {
    case Name: return trimmed(product.name);
    case Code: return labelled(std::to_string(product.sankhya_product_code), "code");
    case Barcode: return labelled(trimmed(product.barcode));
    case Brand: return labelled(trimmed(product.brand));
    case MasterBox:
      // An empty optional compares below any number, so a missing box size and a size of 0 both
      // drop the line, and the dereference happens only with a value.
      return product.master_box > 0 ? labelled(std::to_string(*product.master_box), "quantity") : std::nullopt;
    case Capacity: return labelled(trimmed(product.capacity));
    case Dimensions:
      return labelled(format_dimensions(product.height_cm, product.width_cm, product.depth_cm, language));
    case GrossWeight: return labelled(format_weight(product.gross_weight_kg, language));
    case NetWeight: return labelled(format_weight(product.net_weight_kg, language));
    case Volume: return labelled(format_volume(product.volume_m3, language));
    case Ncm: return labelled(format_ncm(product.ncm));
    case Price: return price_label(price, label);
    // Characteristics is the field that remains: free text, shown without a label.
    default: return trimmed(product.description);
  }
}

}  // namespace

ProductFields parse_share_fields(const OptionalText& kept) {
  // "none" is a choice of no fields and must stay apart from a missing setting, which gets the
  // default below.
  if (kept == "none") return {};
  const std::string names = kept.value_or("");
  const auto pieces = text::split(names, ',');
  ProductFields fields;
  // Looping over the enumeration, not the pieces, puts the fields in line order, drops repeats and
  // ignores unknown names: "price, name,price" gives name and price.
  for (const auto field : zr_base::enum_values<ProductField>())
    if (std::ranges::find(pieces, zr_base::enum_name(field), text::trim) != pieces.end()) fields.push_back(field);
  return fields.empty() ? ProductFields{Name, Code, Price} : fields;
}

std::string share_fields_text(const ProductFields& fields) {
  std::vector<std::string> names;
  for (const auto field : zr_base::enum_values<ProductField>())
    if (includes(fields, field)) names.emplace_back(zr_base::enum_name(field));
  // An empty string would be read back as the default fields, so an empty choice is written as
  // "none".
  return names.empty() ? "none" : text::join(names, ",");
}

ShareTable share_price_table(const ProductFields& fields, const OptionalText& preferred,
                             const std::vector<std::string>& tables) {
  if (!includes(fields, Price)) return {ShareTable::Kind::NoPrice};
  // A preferred table that is not among those offered is ignored, and the answer is then to ask,
  // even if a single table is left.
  if (preferred && std::ranges::find(tables, *preferred) != tables.end()) return {ShareTable::Kind::Table, *preferred};
  return {tables.empty() ? ShareTable::Kind::NoTables : ShareTable::Kind::Ask};
}

std::string share_text(const Product& product, const ProductFields& fields, ShownPrice price, Language language,
                       const Labeller& label) {
  std::string shared;
  for (const auto field : zr_base::enum_values<ProductField>()) {
    const auto line = includes(fields, field) ? line_of(field, product, price, language, label) : std::nullopt;
    // The first line gets no separator. Characteristics are set off by a blank line when something
    // precedes them.
    if (line) shared += (shared.empty() ? "" : field == Characteristics ? "\n\n" : "\n") + *line;
  }
  return shared;
}

std::string product_summary(const Product& product, ShownPrice price, const Labeller& label) {
  return std::string(text::trim(product.name)) + "\n" +
         share_text(product, {Code, MasterBox, Price}, price, Language::PtBr, label);
}

ShownPrice shown_price(std::optional<double> price, std::optional<double> previous) {
  // The test of price is needed because a filled optional is greater than an empty one: without it
  // a previous price would show with no price. An equal previous price is dropped, so 10 after 10
  // shows 10 alone.
  return {price, price && previous > price ? previous : std::nullopt};
}

ShownPrice table_price(const std::vector<TablePrice>& prices, const OptionalText& table) {
  std::optional<double> lowest, previous;
  for (const auto& entry : prices) {
    if (entry.table != table) continue;
    // Prices of zero or less do not count. To std::max an empty optional is the smallest value, so
    // any previous price replaces it. Units at 12 (before 15) and 10 (before 11) give 10, before
    // 15: the two figures may come from different units.
    if (entry.price > 0 && (!lowest || entry.price < lowest)) lowest = entry.price;
    previous = std::max(previous, entry.previous_price);
  }
  return shown_price(lowest, previous);
}

std::string price_label(ShownPrice shown, const Labeller& label) {
  if (!shown.price) return label("noPrice", {});
  // Compared again because a ShownPrice can also be built without shown_price.
  if (shown.previous > shown.price)
    return label("priceFromTo", {{"before", format_money(*shown.previous)}, {"price", format_money(*shown.price)}});
  return label("price", {{"price", format_money(*shown.price)}});
}

OptionalText format_dimensions(std::optional<double> height, std::optional<double> width, std::optional<double> depth,
                               Language language) {
  if (!height && !width && !depth) return std::nullopt;
  // A missing side keeps its place as a dash, so the order of the three stays clear: 10 × – × 5
  // cm.
  const auto side = [&](std::optional<double> length) { return length ? format_number(*length, language, 0, 1) : "–"; };
  return fmt::format("{} × {} × {} cm", side(height), side(width), side(depth));
}

OptionalText format_weight(std::optional<double> kilograms, Language language) {
  // The negated test also catches NaN, along with a missing, zero or negative weight. Below 1 kg
  // the weight is given in grams: 0.25 becomes 250 g.
  if (!(kilograms > 0)) return std::nullopt;
  return *kilograms >= 1 ? format_number(*kilograms, language, 0, 2) + " kg"
                         : format_number(*kilograms * 1000, language, 0, 0) + " g";
}

OptionalText format_volume(std::optional<double> cubic_metres, Language language) {
  return cubic_metres > 0 ? OptionalText(format_number(*cubic_metres, language, 0, 4) + " m³") : std::nullopt;
}

OptionalText format_ncm(const OptionalText& code) {
  std::string digits = text::ascii_digits(code.value_or(""));
  // The later dot goes in first, so that position 4 has not shifted: 12345678 becomes 123456.78
  // and then 1234.56.78.
  if (digits.size() == 8) return digits.insert(6, ".").insert(4, ".");
  // With another count of digits the text stays as typed, only trimmed; with no digits at all
  // there is no code to show.
  return digits.empty() ? std::nullopt : trimmed(code);
}

std::vector<std::string> barcode_variants(std::string_view scanned) {
  const std::string code(text::trim(scanned));
  // The code as scanned comes first. "0123456789012" also gives "123456789012", and the next line
  // does the reverse.
  if (code.size() == 13 && code.starts_with('0')) return {code, code.substr(1)};
  if (code.size() == 12) return {code, "0" + code};
  return {code};
}

bool looks_like_barcode(std::string_view typed) {
  const auto code = text::trim(typed);
  // Judges by length and digits alone. The check digit is not verified, so "12345678" passes.
  return code.size() >= 8 && code.size() <= 14 && std::ranges::all_of(code, text::is_ascii_digit);
}

}  // namespace zr_core::product
