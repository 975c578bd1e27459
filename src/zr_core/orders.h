/*
 * Holds the order types that the money and spreadsheet code build on, with descriptions that give
 * their names as text.
 */
#pragma once

#include <cstdint>
#include <string>

#include "zr_base/describe.h"

namespace zr_core {

using namespace zr_base::describing;

// The strings in describe stand in the order of the enumerators, so a new branch takes the same
// position in both.
enum class Branch { Sadik, Wmb, Twb };
constexpr auto describe(Tag<Branch>) { return enumeration("SADIK", "WMB", "TWB"); }

enum class OrderKind { Sale, Bonus };
constexpr auto describe(Tag<OrderKind>) { return enumeration("sale", "bonus"); }

/// One product of the order being taken.
struct Line {
  std::int64_t sankhya_product_code = 0;
  std::string name;
  std::optional<std::string> image_hash;
  // Whole units. The money code passes it on as a double, which holds any 32-bit integer exactly.
  std::uint32_t quantity = 0;
  double unit_price = 0;
  /// As a fraction: 0.05 is five per cent off.
  double discount = 0;

  bool operator==(const Line&) const = default;
};

constexpr auto describe(Tag<Line>) {
  return record("Line", required("sankhyaProductCode", &Line::sankhya_product_code), required("name", &Line::name),
                defaulted("imageHash", &Line::image_hash), required("quantity", &Line::quantity),
                required("unitPrice", &Line::unit_price), defaulted("discount", &Line::discount));
}

}  // namespace zr_core
