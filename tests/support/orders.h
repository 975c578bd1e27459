#pragma once

#include <fmt/format.h>

#include "support/backoffice.h"
#include "zr_api/types/drafts.h"
#include "zr_api/types/order_taking.h"
#include "zr_base/text.h"

namespace zr_test {

/// The lines of an order as "CODExQUANTITY,…", as the window's kill test and its taker compare them with the server.
inline std::string content_of(const zr_api::Draft& draft) {
  std::vector<std::string> lines;
  for (const auto& line : draft.lines) lines.push_back(fmt::format("{}x{}", line.sankhya_product_code, line.quantity));
  return zr_base::text::join(lines, ",");
}

inline zr_api::Draft draft_of_mugs(std::string id, std::string updated_at = "2024-05-10T12:00:00.000Z") {
  return {
      .id = std::move(id),
      .customer = zr_api::Chosen{.code = seeded::customer_jose, .company_name = "José da Silva", .price_table = "1"},
      .branch = zr_core::Branch::Sadik,
      .notes = "By Friday",
      .lines = {{.sankhya_product_code = seeded::mug_at_10, .name = "Caneca", .quantity = 3, .unit_price = 10}},
      .updated_at = std::move(updated_at)};
}

/// One that the stand-in takes.
inline zr_api::OrderPayload order_of_mugs(std::string id) {
  return {.local_order_id = std::move(id),
          .kind = zr_core::OrderKind::Bonus,
          .branch = zr_core::Branch::Sadik,
          .customer = {seeded::customer_jose, "José da Silva", ""},
          .items = {{seeded::mug_at_10, 3, 10, 0, 30}},
          .subtotal = 30,
          .total = 30,
          .created_at = "2024-05-10T12:00:00.000Z"};
}

}  // namespace zr_test
