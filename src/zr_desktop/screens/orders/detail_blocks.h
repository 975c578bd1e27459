#pragma once

#include "zr_desktop/screens/orders/detail.h"
#include "zr_desktop/screens/orders/items.h"
#include "zr_desktop/screens/shared/page.h"

/// What the pages of both kinds of order are made of.
namespace zr_desktop::screens::orders::detail {

// The header and the blocks under it.
Elements order_blocks(const DetailScreen& screen, const zr_api::OrderDetail& detail, const ViewContext& ctx,
                      const Send<Message>& send);
Elements order_blocks(const DetailScreen& screen, const zr_api::ImportedOrder& imported, const ViewContext& ctx,
                      const Send<Message>& send);

/// What the order's title is heard with after the total: what the page shows first of the order.
struct TitleWords {
  std::string status;
  std::string customer;
  OptionalText number;
};
Element header(const ViewContext& ctx, double total, Text date, Elements actions, const TitleWords& words);
Element action_button(const ViewContext& ctx, Text label_key, Action action, std::optional<Icon> lead = {},
                      ButtonVariant variant = ButtonVariant::Outline);
/// PDF, spreadsheet and e-mail.
Elements share_buttons(const DetailScreen& screen, email::EmailPrefill prefill, bool enabled, const ViewContext& ctx,
                       const Send<Message>& send);

/// As the customer's card names it.
std::string customer_name(const zr_api::ContextCustomer& customer, Text fallback_name);
/// The button that leads to the customer is left out without `open`.
Element customer_block(const ViewContext& ctx, const zr_api::ContextCustomer& customer, Text fallback_name,
                       Action open);
Element note_card(Text title, const OptionalText& body);
Element items_card(const ViewContext& ctx, const std::vector<Item>& items, Element notice = {});
/// The subtotal and, from half a cent, the discount.
std::vector<DetailRow> subtotal_rows(const Translations& t, double gross, double discount);
Element totals_card(const Translations& t, std::vector<DetailRow> rows, double total);
/// Side by side in a wide window, where a lone block takes only its half.
Element two_columns(const ViewContext& ctx, Element first, Element second);

}  // namespace zr_desktop::screens::orders::detail
