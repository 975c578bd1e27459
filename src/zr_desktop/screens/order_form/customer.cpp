/*
 * Applies messages about the order's customer: a choice from the picker, the answer to a pending
 * change, and a trade name looked up in the background. A chosen record goes through pick, which
 * refreshes it, takes it over through set_customer, or parks it in pending_customer until
 * ConfirmCustomerChange arrives. Taking over a customer empties the order's lines, so the question
 * is put off to the user just when there are lines to lose.
 */
#include <algorithm>

#include "zr_desktop/screens/order_form/update.h"
#include "zr_offline/drafts/remote.h"
#include "zr_offline/reads.h"

namespace zr_desktop::screens::order_form {
namespace {

void set_customer(OrderForm& form, zr_api::Customer record, const Env& env) {
  form.order.customer = zr_offline::drafts::chosen_from_customer(record);
  // The customer's preferred branch comes before the one already on the form; the record is read
  // here and above before it is moved into the form.
  form.order.branch = allowed_branch({record.preferred_branch, form.order.branch}, env);
  form.customer_record = std::move(record);
  // The prices were those of the other customer's table.
  clear_lines(form);
  touch(form, env);
  form.step = FormStep::Terms;
}

void pick(OrderForm& form, zr_api::Customer record, const Env& env) {
  // Choosing the same customer again refreshes the record and moves on, keeping lines, branch and
  // prices.
  if (form.order.customer && form.order.customer->code == record.sankhya_customer_code) {
    form.customer_record = std::move(record);
    form.step = FormStep::Terms;
  } else if (form.order.lines.empty()) {
    set_customer(form, std::move(record), env);
  } else {
    form.pending_customer = std::move(record);
  }
}

Outcome wrapped(customer_picker::Outcome outcome) { return std::move(outcome).map<Message>(wrap_in<Picker>); }

}  // namespace

// The first wish found in env.branches wins. With none granted, a sole branch is taken, while two
// or more leave the choice empty.
std::optional<Branch> allowed_branch(std::initializer_list<std::optional<Branch>> wishes, const Env& env) {
  for (const auto& wish : wishes)
    if (wish && std::ranges::count(env.branches, *wish) > 0) return wish;
  return env.branches.size() == 1 ? std::optional(env.branches.front()) : std::nullopt;
}

Outcome open_picker(OrderForm& form, const Env& env) { return wrapped(customer_picker::open(form.picker, env)); }

Outcome update_customer(OrderForm& form, CustomerMessage message, const Env& env) {
  return match(
      std::move(message),
      [&](Picker&& inner) {
        auto [outcome, picked] = customer_picker::update(form.picker, std::move(inner.message), env);
        if (picked) pick(form, std::move(*picked), env);
        return wrapped(std::move(outcome));
      },
      [&](ConfirmCustomerChange&& answer) {
        // Emptied whatever the answer, so a refused customer cannot be applied by a later
        // confirmation.
        auto picked = std::exchange(form.pending_customer, std::nullopt);
        if (picked && answer.confirmed) set_customer(form, std::move(*picked), env);
        return Outcome{};
      },
      [&](CustomerNamed&& named) {
        auto& customer = form.order.customer;
        // The answer may arrive after another customer was chosen, hence the code check; a trade
        // name already present is kept.
        if (customer && customer->code == named.code && !customer->trade_name) customer->trade_name = named.trade_name;
        return Outcome{};
      });
}

Outcome name_customer(const OrderForm& form, const Env& env) {
  const auto& customer = form.order.customer;
  if (!customer || customer->trade_name || !env.backend.store) return {};
  // The work captures its own backend and code, so it does not depend on the form while it runs.
  return Task<Message>::work([backend = env.backend, code = customer->code](std::stop_token) -> Message {
    return CustomerMessage{CustomerNamed{code, zr_offline::customer_trade_name(backend, code)}};
  });
}

}  // namespace zr_desktop::screens::order_form
