/*
 * Holds plain records and, beside each, a constexpr `describe` overload, chosen by `Tag`, that
 * pairs its members with their outside names. The records carry no logic of their own beyond the
 * comparison of classification paths. The using directive sits in `zr_core` itself, so code in
 * that namespace that includes this header sees the describing names too.
 */
#pragma once

#include <cstdint>
#include <string>

#include "zr_base/describe.h"

/// The catalogue's records that the rules read.
namespace zr_core {

using namespace zr_base::describing;

struct Product {
  std::int64_t sankhya_product_code = 0;
  std::string name;
  std::optional<std::string> description, unit, image_hash, barcode;
  std::optional<std::int64_t> master_box;
  std::optional<std::string> capacity;
  std::optional<double> height_cm, width_cm, depth_cm, gross_weight_kg, net_weight_kg, volume_m3;
  std::optional<std::string> brand, ncm;
  bool is_launch = false;
  bool is_outlet = false;
};

// Nothing ties this list to the struct: a member added above has to be added here as well. The
// names are written out by hand, so renaming a member leaves its outside name as it was.
constexpr auto describe(Tag<Product>) {
  using R = Product;
  return record(
      "Product", required("sankhyaProductCode", &R::sankhya_product_code), required("name", &R::name),
      defaulted("description", &R::description), defaulted("unit", &R::unit), defaulted("imageHash", &R::image_hash),
      defaulted("barcode", &R::barcode), defaulted("masterBox", &R::master_box), defaulted("capacity", &R::capacity),
      defaulted("heightCm", &R::height_cm), defaulted("widthCm", &R::width_cm), defaulted("depthCm", &R::depth_cm),
      defaulted("grossWeightKg", &R::gross_weight_kg), defaulted("netWeightKg", &R::net_weight_kg),
      defaulted("volumeM3", &R::volume_m3), defaulted("brand", &R::brand), defaulted("ncm", &R::ncm),
      defaulted("isLaunch", &R::is_launch), defaulted("isOutlet", &R::is_outlet));
}

struct TablePrice {
  std::string table;
  std::string unit;
  std::optional<double> price, previous_price;
  std::optional<std::string> table_name;
};

// `price` is `optional` and `previous_price` is `defaulted`, though both members have the same
// type; keep that difference when editing.
constexpr auto describe(Tag<TablePrice>) {
  using R = TablePrice;
  return record("TablePrice", required("table", &R::table), required("unit", &R::unit), optional("price", &R::price),
                defaulted("previousPrice", &R::previous_price), defaulted("tableName", &R::table_name));
}

/// Segment, category and collection.
struct ClassificationPath {
  std::string level1;
  std::optional<std::string> level2, level3;

  bool operator==(const ClassificationPath&) const = default;
};

// The parts have empty names and are told apart by position, so their order must stay segment,
// category, collection.
constexpr auto describe(Tag<ClassificationPath>) {
  using R = ClassificationPath;
  return tuple(required("", &R::level1), optional("", &R::level2), optional("", &R::level3));
}

}  // namespace zr_core
