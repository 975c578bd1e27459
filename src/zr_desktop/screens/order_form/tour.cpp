/*
 * Chooses the one message that brings the order a step closer to being sent, judged afresh from
 * the form at each call and changing nothing itself. No message means that there is nothing to do
 * for now, as when a list is still loading.
 */
#include "zr_desktop/screens/order_form/order_form.h"
#include "zr_desktop/screens/order_form/rules.h"

namespace zr_desktop::screens::order_form {
namespace {

std::optional<Message> pick_customer(const OrderForm& form) {
  for (const auto& customer : customer_picker::loaded_customers(form.picker))
    if (customer.price_table_code) return Picker{customer_picker::Pick{customer}};
  return std::nullopt;
}

std::optional<Message> pick_payment_type(const OrderForm& form) {
  const auto& types = form.payment_types.value;
  if (!types || types->empty()) return std::nullopt;
  return ChoosePaymentType{std::to_string(types->front().codigo_tipo_venda)};
}

std::optional<Message> add_first_line(const OrderForm& form) {
  const auto& page = form.products.list.page;
  // Entering the products step reloads a stale list; once there, it waits.
  if (!page || form.products.assortment != wanted_assortment(form)) {
    if (form.step == FormStep::Products) return std::nullopt;
    return GoToStep{FormStep::Products};
  }
  for (const auto& row : page->items)
    if (has_price(row) && stock_in(row, *form.order.branch).value_or(0) >= 1)
      return AddOne{row.product.sankhya_product_code};
  return std::nullopt;
}

}  // namespace

std::optional<Message> primary_action(const OrderForm& form) {
  const auto& order = form.order;
  if (form.submitting()) return std::nullopt;
  // Hold is set before confirming, so the order leaves with it.
  if (form.step == FormStep::Review) return form.review.hold ? Message(Confirm{}) : Message(SetHold{true});
  if (form.pending_customer) return ConfirmCustomerChange{true};
  if (!order.customer) return pick_customer(form);
  if (!order.branch) return std::nullopt;
  if (!form.bonus() && order.payment_type_code.empty()) return pick_payment_type(form);
  if (order.lines.empty()) return add_first_line(form);
  // One unit per call: 2500 cents missing at 1000 each takes three.
  if (missing_to_minimum(form) > 0) return AddOne{order.lines.front().sankhya_product_code};
  if (can_submit(form)) return GoToStep{FormStep::Review};
  return std::nullopt;
}

}  // namespace zr_desktop::screens::order_form
