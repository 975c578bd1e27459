/*
 * Applies the choices of the terms step to the order: kind, branch, payment type and due date.
 * Each choice that changes the order ends in touch, which marks the form dirty and sets a draft
 * aside for update to keep. The payment types are fetched in the background, and their answer
 * comes back through update_terms like any other message.
 */
#include "zr_desktop/screens/order_form/rules.h"
#include "zr_desktop/screens/order_form/update.h"
#include "zr_offline/reads.h"

namespace zr_desktop::screens::order_form {
namespace {

// Writes the order's date and the text in the field together. Calling touch is left to the caller,
// because a date filled in from the loaded list is not an edit.
void set_due_date(OrderForm& form, std::int64_t days_from_today, const Env& env) {
  form.order.due_date = due_date_after_days(days_from_today);
  refresh_due_text(form, env);
}

// A bonus has neither payment type nor discounts, so both are wiped, typed discount texts
// included. Going back to a sale does not restore them.
Outcome set_bonus(OrderForm& form, bool bonus, const Env& env) {
  form.order.kind = bonus ? zr_core::OrderKind::Bonus : zr_core::OrderKind::Sale;
  if (bonus) {
    form.order.payment_type_code.clear();
    for (Line& line : form.order.lines) line.discount = 0;
    form.discount_texts.clear();
  }
  touch(form, env);
  return {};
}

// Choosing the current branch again neither dirties the form nor loads its stock anew. Otherwise
// the order's products are entered in to_fit before the new stock is asked for.
Outcome choose_branch(OrderForm& form, Branch branch, const Env& env) {
  if (form.order.branch == branch) return {};
  form.order.branch = branch;
  form.stock.notice.reset();
  for (const Line& line : form.order.lines) form.stock.to_fit.insert(line.sankhya_product_code);
  touch(form, env);
  return load_branch_stock(form, env);
}

Outcome choose_payment_type(OrderForm& form, std::string code, const Env& env) {
  form.order.payment_type_code = std::move(code);
  const auto* type = chosen_payment_type(form);
  // A term of 30 puts the due date 30 days from today; a type without a term, or a code that
  // matches none, gives today. A date typed earlier is replaced.
  set_due_date(form, type ? type->prazo_medio.value_or(0) : 0, env);
  touch(form, env);
  return {};
}

Outcome type_due_date(OrderForm& form, std::string typed, const Env& env) {
  const auto date = zr_core::dates::parse_typed_date(typed, env.language());
  // Text that is not a date leaves the order without one, but stays in the field so that typing
  // can go on.
  form.order.due_date = date ? std::optional(zr_core::dates::date_iso(*date)) : std::nullopt;
  form.due_date_text = std::move(typed);
  // Keeps a list that loads later from overwriting what was typed.
  form.due_from_payment_type = false;
  touch(form, env);
  return {};
}

Outcome take_payment_types(OrderForm& form, PaymentTypesLoaded answer, const Env& env) {
  Outcome outcome = receive<Message>(form.payment_types, answer);
  // The flag is used up only once a list is there, so a failed first load leaves it for the retry.
  // A type without a term leaves the date alone here.
  if (form.payment_types.value && std::exchange(form.due_from_payment_type, false))
    if (const auto* type = chosen_payment_type(form); type && type->prazo_medio)
      set_due_date(form, *type->prazo_medio, env);
  return outcome;
}

}  // namespace

Outcome load_payment_types(OrderForm& form, const Env& env) {
  // Cleared first, so that the footnote stops showing the failure while the new request runs.
  form.payment_types.error.reset();
  return fetch<PaymentTypesLoaded>(env, form.payment_types.request, zr_offline::payment_types_list_enabled);
}

void refresh_due_text(OrderForm& form, const Env& env) {
  const auto date = zr_base::clock::parse_date(form.order.due_date.value_or(""));
  form.due_date_text = date ? zr_core::dates::format_date(*date, env.language()) : "";
}

Outcome update_terms(OrderForm& form, TermsMessage message, const Env& env) {
  return match(
      std::move(message), [&](SetBonus&& kind) { return set_bonus(form, kind.bonus, env); },
      [&](ChooseBranch&& chosen) { return choose_branch(form, chosen.branch, env); },
      [&](ChoosePaymentType&& chosen) { return choose_payment_type(form, std::move(chosen.code), env); },
      [&](DueDateTyped&& typed) { return type_due_date(form, std::move(typed.text), env); },
      [&](PaymentTypesLoaded&& answer) { return take_payment_types(form, std::move(answer), env); },
      [&](RetryPaymentTypes&&) { return load_payment_types(form, env); });
}

}  // namespace zr_desktop::screens::order_form
