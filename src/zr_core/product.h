#pragma once

#include <functional>
#include <vector>

#include "zr_core/catalogue.h"
#include "zr_core/language.h"

namespace zr_core::product {

/// What a shared text can carry, in the order of its lines.
enum class ProductField {
  Name,
  Code,
  Barcode,
  Brand,
  MasterBox,
  Capacity,
  Dimensions,
  GrossWeight,
  NetWeight,
  Volume,
  Ncm,
  Price,
  Characteristics
};
constexpr auto describe(Tag<ProductField>) {
  return enumeration("name", "code", "barcode", "brand", "masterBox", "capacity", "dimensions", "grossWeight",
                     "netWeight", "volume", "ncm", "price", "characteristics");
}

using ProductFields = std::vector<ProductField>;
using OptionalText = std::optional<std::string>;

/// Gives the translated line of a key, with its named arguments put in.
using LabelArguments = std::vector<std::pair<std::string_view, std::string>>;
using Labeller = std::function<std::string(std::string_view key, const LabelArguments&)>;

struct ShownPrice {
  std::optional<double> price;
  /// Only when it is above the price.
  std::optional<double> previous;

  bool operator==(const ShownPrice&) const = default;
};

struct ShareTable {
  enum class Kind { NoPrice, Table, Ask, NoTables };
  Kind kind;
  std::string table;
};

/// The kept setting. One that names no field gives name, code and price.
ProductFields parse_share_fields(const OptionalText& kept);
std::string share_fields_text(const ProductFields& fields);
ShareTable share_price_table(const ProductFields& fields, const OptionalText& preferred,
                             const std::vector<std::string>& tables);
std::string share_text(const Product& product, const ProductFields& fields, ShownPrice price, Language language,
                       const Labeller& label);
std::string product_summary(const Product& product, ShownPrice price, const Labeller& label);

ShownPrice shown_price(std::optional<double> price, std::optional<double> previous);
/// The lowest price among the table's units.
ShownPrice table_price(const std::vector<TablePrice>& prices, const OptionalText& table);
std::string price_label(ShownPrice shown, const Labeller& label);

OptionalText format_dimensions(std::optional<double> height, std::optional<double> width, std::optional<double> depth,
                               Language language);
OptionalText format_weight(std::optional<double> kilograms, Language language);
OptionalText format_volume(std::optional<double> cubic_metres, Language language);
OptionalText format_ncm(const OptionalText& code);

/// An EAN-13 code with a leading zero and its UPC-A code find each other.
std::vector<std::string> barcode_variants(std::string_view scanned);
bool looks_like_barcode(std::string_view text);

}  // namespace zr_core::product
