/*
 * Turns a draft of this machine into the server's record and back, and tells which of two times is
 * later. On the way out the customer shrinks to a code and one name, so on the way back the caller
 * passes in the fuller customer if it has one. The time of the last change travels unaltered in
 * both directions, which lets a merge recognise this machine's own save.
 */
#include "zr_offline/drafts/remote.h"

#include "zr_base/numbers.h"
#include "zr_base/text.h"
#include "zr_core/stock_alerts.h"

namespace zr_offline::drafts {

zr_api::Chosen chosen_from_customer(const zr_api::Customer& customer) {
  // Filled by position, so this order must follow the fields of `Chosen`.
  return {
      customer.sankhya_customer_code, customer.company_name,    customer.trade_name, customer.tax_id, customer.email,
      customer.price_table_code,      customer.preferred_branch};
}

zr_api::RemoteDraft share_payload(const zr_api::Draft& draft) {
  zr_api::DraftContent content{
      .kind = draft.kind, .branch = draft.branch, .due_date = draft.due_date, .notes = draft.notes};
  if (const auto& customer = draft.customer) {
    content.customer_code = customer->code;
    // One name is sent: the trade name, or the company name when the trade name is missing or
    // blank.
    content.customer_name =
        zr_base::text::is_blank(customer->trade_name.value_or("")) ? customer->company_name : *customer->trade_name;
  }
  // An empty payment type is sent as absent, and `from_remote` turns absence back into empty text.
  // The mark below is likewise sent only when true, so false and unset look the same to the
  // server.
  if (!draft.payment_type_code.empty()) content.payment_type_code = draft.payment_type_code;
  if (draft.may_be_at_server.value_or(false)) content.may_be_at_server = true;
  for (const auto& line : draft.lines) {
    content.lines.push_back({line.sankhya_product_code, line.name, line.image_hash, static_cast<double>(line.quantity),
                             line.unit_price, line.discount});
  }
  return {draft.id, draft.updated_at, std::move(content)};
}

zr_api::Draft from_remote(const zr_api::RemoteDraft& remote, std::optional<zr_api::Chosen> customer) {
  const auto& content = remote.content;
  // A customer passed in wins. Otherwise one is made from the server's code, with an empty name if
  // none came; without a code the draft has no customer.
  if (!customer && content.customer_code) customer = {*content.customer_code, content.customer_name.value_or("")};
  zr_api::Draft draft{.id = remote.id,
                      .kind = content.kind,
                      .customer = std::move(customer),
                      .branch = content.branch,
                      .payment_type_code = content.payment_type_code.value_or(""),
                      .due_date = content.due_date,
                      .notes = content.notes,
                      .updated_at = remote.saved_at};
  if (content.may_be_at_server.value_or(false)) draft.may_be_at_server = true;
  for (const auto& line : content.lines) {
    // The record holds the quantity as a double and the draft as a whole number, so it is rounded
    // first: 2.4 becomes 2 and 2.5 becomes 3.
    draft.lines.push_back({line.code, line.name, line.image_hash,
                           zr_base::saturating_cast<std::uint32_t>(std::round(line.quantity)), line.unit_price,
                           line.discount});
  }
  return draft;
}

bool is_later(std::string_view a, std::string_view b) { return zr_core::stock_alerts::newer_first(a, b); }

}  // namespace zr_offline::drafts
