#pragma once

#include <fmt/format.h>
#include <nlohmann/json.hpp>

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

/// The orders that every push the office received carried, each time one went, of one local order id where given.
inline std::size_t orders_pushed(const BackOffice& office, std::optional<std::string_view> local_order_id = {}) {
  std::size_t pushed = 0;
  for (const auto& call : office.received("orders.syncPush"))
    for (const auto& operation : (*call.input)["operations"])
      pushed += operation["operation"] == "create_order" &&
                (!local_order_id || operation["payload"]["localOrderId"] == *local_order_id);
  return pushed;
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
