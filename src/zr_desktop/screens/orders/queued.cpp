/*
 * Turns the orders of the offline outbox into list rows, each paired with the facts that the
 * filter tests. Loading reads the outbox once and converts entry by entry; filtering then works on
 * those pairs alone, so another search or filter needs no new read. The payload is read leniently:
 * a field that is missing or of another type becomes an absent value or a default, not an
 * exception.
 */
#include "zr_desktop/screens/orders/queued.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "zr_api/types/drafts.h"
#include "zr_base/clock.h"
#include "zr_base/log.h"
#include "zr_base/record.h"
#include "zr_base/text.h"
#include "zr_core/dates.h"
#include "zr_desktop/screens/shared/orders/rows.h"
#include "zr_offline/send.h"

namespace zr_desktop::screens::orders::queued {
namespace {

using zr_base::Json;

/// Null when it is absent or `object` is none.
const Json& member(const Json& object, const char* key) {
  // Static, so that the reference handed back outlives the call. As a null has no members either,
  // lookups can be chained: without a customer, each of its fields is simply absent.
  static const Json absent;
  const auto found = object.find(key);
  return found == object.end() ? absent : *found;
}

std::optional<std::string> text_at(const Json& object, const char* key) {
  const Json& value = member(object, key);
  return value.is_string() ? std::optional(value.get<std::string>()) : std::nullopt;
}

std::optional<std::string> customer_code(const Json& customer) {
  const Json& code = member(customer, "sankhyaCustomerCode");
  // A code above the signed range would turn negative when read as a signed number:
  // 9223372036854775808 is therefore left out, while 1234 gives "1234". A code that is already
  // text is taken as it stands.
  const bool too_large = code.is_number_unsigned() && !std::in_range<std::int64_t>(code.get<std::uint64_t>());
  if (code.is_number_integer() && !too_large) return std::to_string(code.get<std::int64_t>());
  return text_at(customer, "sankhyaCustomerCode");
}

/// The trade name that the order's kept draft holds and the order itself does not.
std::optional<std::string> kept_trade_name(const zr_offline::OutboxOrder& entry) {
  if (!entry.draft) return std::nullopt;
  const auto draft = zr_base::from_json_text<zr_api::Draft>(*entry.draft);
  if (!draft || !draft->customer) return std::nullopt;
  const auto& trade_name = draft->customer->trade_name;
  return trade_name && !zr_base::text::is_blank(*trade_name) ? trade_name : std::nullopt;
}

// Expects an entry with a payload. The payload's own id and time go before those of the entry,
// which only fill in when the payload has no such text.
std::optional<QueuedOrder> outbox_row(const zr_offline::OutboxOrder& entry) {
  const Json& payload = *entry.payload;
  auto id = text_at(payload, "localOrderId");
  if (!id) id = entry.order_id;
  const std::string created_at = text_at(payload, "createdAt").value_or(entry.created_at);
  const auto moment = zr_base::clock::parse_timestamp(created_at);
  if (!id || !moment) return {};

  const Json& customer = member(payload, "customer");
  const Json& total = member(payload, "total");
  const auto company_name = text_at(customer, "companyName");
  // By the trade name, as everywhere else; a search finds the order by the name that its row shows.
  const auto kept = kept_trade_name(entry);
  // The prefix marks the key as that of a queued order. A total that is no number counts as 0.
  const zr_api::OrderRow row{.key = std::string(rows::queued_key_prefix) + *id,
                             .kind = text_at(payload, "kind").value_or("sale"),
                             .customer_name = kept ? kept : company_name,
                             .customer_code = customer_code(customer),
                             .status = "queued",
                             .total = total.is_number() ? total.get<double>() : 0,
                             .created_at = created_at,
                             .branch = text_at(payload, "branch")};
  // The facts repeat the row's status, code and total, so that the filter judges what the row
  // shows. They hold the company name beside the trade name, so either is there for a search even
  // though the row shows one.
  return QueuedOrder{row,
                     {.status = row.status,
                      .branch = zr_base::enum_named<zr_core::Branch>(row.branch.value_or("")),
                      .company_name = company_name.value_or(""),
                      .trade_name = text_at(customer, "tradeName").value_or(kept.value_or("")),
                      .customer_code = row.customer_code.value_or(""),
                      .tax_id = text_at(customer, "taxId").value_or(""),
                      .total = row.total,
                      .created_at = *moment}};
}

}  // namespace

// A failed read is logged and gives an empty list, which the caller cannot tell from an empty
// outbox.
std::vector<QueuedOrder> load_outbox(const Backend& backend) {
  const auto entries = zr_offline::queued_orders(backend);
  if (!entries) {
    zr_base::log::warn("zr_desktop::screens::orders::queued", "the outbox did not read", {{"error", entries.error()}});
    return {};
  }
  std::vector<QueuedOrder> orders;
  for (const auto& entry : *entries)
    if (auto order = outbox_row(entry)) orders.push_back(std::move(*order));
  return orders;
}

std::vector<zr_api::OrderRow> filter_outbox(const std::vector<QueuedOrder>& orders,
                                            const zr_core::OrderFilters& filters, std::string_view search) {
  // One fact for each order, in the same sequence, since the filter answers with places in this
  // list: places 2 and 0 give the rows of `orders[2]` and then `orders[0]`. Skipping an order here
  // would shift the rows.
  std::vector<zr_core::order_filters::FilterRow> facts;
  for (const auto& order : orders) facts.push_back(order.facts);
  std::vector<zr_api::OrderRow> rows;
  for (const auto place : zr_core::order_filters::apply(facts, filters, search, zr_core::dates::today()))
    rows.push_back(orders[place].row);
  return rows;
}

}  // namespace zr_desktop::screens::orders::queued
