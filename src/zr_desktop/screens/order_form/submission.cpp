#include "zr_base/random.h"
#include "zr_base/text.h"
#include "zr_core/order_email.h"
#include "zr_desktop/drafts_lane.h"
#include "zr_desktop/screens/order_form/rejection.h"
#include "zr_desktop/screens/order_form/rules.h"
#include "zr_desktop/screens/order_form/update.h"
#include "zr_offline/drafts/drafts.h"
#include "zr_offline/send.h"

namespace zr_desktop::screens::order_form {
namespace {

using zr_base::text::trim;

/// Nothing that is still on its way may change the lines of an order that has left.
void freeze_lines(OrderForm& form) {
  form.stock.request.cancel();
  form.products.scan.cancel();
  form.products.scan_add.reset();
}

Outcome confirm(OrderForm& form, const Env& env) {
  form.review.confirm_attempted = true;
  if (form.review.send_copy && !zr_core::order_email::is_email(trim(form.review.copy_email))) return {};
  if (!can_submit(form)) return {};

  form.failure.reset();
  freeze_lines(form);
  const zr_api::Draft draft = to_draft(form);
  // The server knows the refused order's id as a finished operation, so a correction is an operation of its own.
  const std::string operation_id = draft.editing ? zr_base::new_uuid() : draft.id;
  const bool ask_first = form.may_be_at_server;
  auto sending = fetch<Submitted>(
      env, form.submission,
      [operation_id, payload = payload_of(form, draft.updated_at), draft, ask_first](const Backend& backend) {
        // Never abandoned halfway: that would look like a lost connection, and queue the order unseen.
        const Backend whole{backend.api.until({}), backend.store};
        return ask_first ? zr_offline::send_unless_held(whole, operation_id, payload, draft)
                         : zr_offline::send_or_queue(whole, operation_id, payload, draft);
      });
  // Kept before the sending starts, after every keeping before it, so that a program that ends while the order is on
  // its way offers it back: the sending's worker, which writes what is kept to the disk before the order leaves,
  // starts only once the drafts' lane has kept it, or failed to, when the order goes all the same.
  auto kept = Task<std::monostate>::in_lane(
      drafts_lane,
      [backend = env.backend, draft] {
        zr_offline::drafts::keep_in_progress(backend, draft);
        return std::monostate{};
      },
      [] { return std::monostate{}; });
  return std::move(kept).then([sending = std::move(sending)](std::monostate) { return sending; });
}

/// The server holds the order as an earlier run sent it. What the representative sent now is kept as a draft of its
/// own, so that nothing of it is lost and it never goes under the id that the server already holds. Whether the form
/// closes is known once that is written, in the drafts' lane with every keeping.
Outcome keep_apart(OrderForm& form, const Env& env) {
  zr_api::Draft changed = to_draft(form);
  const std::string held = std::exchange(changed.id, zr_base::new_uuid());
  changed.may_be_at_server.reset();
  // The refused order is corrected already: a draft of its own corrects nothing.
  changed.editing.reset();
  changed.refusal.reset();
  form.keeping_apart = true;
  return Task<Message>::in_lane(
      drafts_lane, [backend = env.backend, changed = std::move(changed), held, resumed = form.resumed_draft] {
        if (zr_offline::drafts::save_change(backend, changed)) {
          zr_offline::drafts::clear_in_progress(backend);
          // The saved draft that it was opened from is the order that the server holds.
          if (resumed) zr_offline::drafts::delete_draft(backend, held);
          return Message{KeptApart{true}};
        }
        // Kept beside the order in progress, it is saved by a later start should the program end first.
        zr_offline::drafts::keep_unsaved_change(backend, changed);
        return Message{KeptApart{false}};
      });
}

}  // namespace

zr_api::OrderPayload payload_of(const OrderForm& form, std::string created_at) {
  const auto& order = form.order;
  // In whole cents, so that the office, which keeps cents, holds the total that the review showed.
  const double total = zr_core::order_money::reais(totals(form).total);
  zr_api::OrderPayload payload{
      .local_order_id = order_id(form),
      .kind = order.kind,
      .branch = *order.branch,
      .customer = {order.customer->code, order.customer->company_name, order.customer->tax_id.value_or("")},
      .subtotal = total,
      .total = total,
      .created_at = std::move(created_at),
      .hold = form.review.hold};
  for (const Line& line : order.lines)
    payload.items.push_back({line.sankhya_product_code, static_cast<double>(line.quantity), line.unit_price,
                             line.discount, line.quantity * line.unit_price * (1 - line.discount)});
  if (!form.bonus())
    payload.payment_terms.push_back({order.payment_type_code, *order.due_date + "T00:00:00.000Z", total});
  if (const auto notes = trim(order.notes); !notes.empty()) payload.notes = notes;
  if (form.review.send_copy) payload.customer_copy_email = zr_base::text::to_lower(trim(form.review.copy_email));
  return payload;
}

const std::string& order_id(const OrderForm& form) { return form.order.editing ? *form.order.editing : form.order.id; }

std::string rejection_text(const Translations& t, const std::optional<std::string>& reason_code,
                           const std::optional<std::string>& reason) {
  if (reason_code)
    if (const auto known = t.lookup("orders.rejection." + *reason_code); known && !known->empty())
      return std::string(*known);
  return reason ? *reason : t("orders.form.failed");
}

Outcome update_review(OrderForm& form, ReviewMessage message, const Env& env) {
  if (form.step != FormStep::Review || form.submitting()) return {};
  Outcome outcome;
  match(
      std::move(message), [&](SetHold&& set) { form.review.hold = set.hold; },
      [&](SetSendCopy&& set) { form.review.send_copy = set.send_copy; },
      [&](CopyEmailTyped&& typed) { form.review.copy_email = std::move(typed.text); },
      [&](Confirm&&) { outcome = confirm(form, env); });
  return outcome;
}

namespace {

/// Where the focus is: the reason stands above the button that was pressed, and both are brought into sight whole.
Updated tell(OrderForm& form, std::string failure) {
  form.failure = std::move(failure);
  return {Outcome(zr_gui::reveal(std::string(failure_id))) + zr_gui::reveal(std::string(confirm_id))};
}

}  // namespace

Updated take_verdict(OrderForm& form, const Submitted& answer, const Env& env) {
  if (!form.submission.finish(answer.token)) return {};
  const auto& verdict = answer.result;
  if (is_signed_out(verdict)) return {ask::SignOut{}};
  if (!verdict && verdict.error() == ApiErrorClass::Unreadable) return tell(form, env.t("desktop.unreadable"));
  if (!verdict)
    return tell(form,
                env.t(verdict.error() == ApiErrorClass::Unavailable ? "login.errors.offline" : "orders.form.failed"));
  if (verdict->is_rejected()) return tell(form, rejection_text(env.t, verdict->reason_code, verdict->reason));
  // Nothing went and nothing waits: the form keeps the order, and confirming again sends or queues it once.
  if (verdict->is_unsaved())
    return tell(form,
                env.t(verdict->reason_code == "disk_full" ? "desktop.disk.orderFull" : "desktop.disk.orderFailed"));

  if (verdict->is_known()) return {keep_apart(form, env)};

  form.dirty = false;
  // In the drafts' lane, before the drafts are read again for the list that the form gives way to.
  Outcome gone(zr_gui::in_lane(drafts_lane, [backend = env.backend, id = form.order.id, resumed = form.resumed_draft] {
    zr_offline::drafts::clear_in_progress(backend);
    // A draft that the disk refused while the form stayed open is written once there is room: it is this order,
    // gone.
    if (resumed)
      zr_offline::drafts::delete_draft(backend, id);
    else
      zr_offline::drafts::delete_saved_draft(backend, id);
  }));
  if (verdict->is_queued()) return {std::move(gone) + ask::Queued{}, Ending::Queued};
  return {std::move(gone), Ending::Sent};
}

Updated take_kept_apart(OrderForm& form, KeptApart kept, const Env& env) {
  if (!std::exchange(form.keeping_apart, false)) return {};
  if (!kept.saved) {
    // The form holds the change now: it stays, and sending again tries the draft again.
    form.failure = env.t("orders.recovery.alreadyReceivedUnsaved");
    return {Outcome(ask::Toast{*form.failure, true})};
  }
  form.dirty = false;
  return {Outcome(ask::Toast{env.t("orders.recovery.alreadyReceived")}), Ending::Sent};
}

}  // namespace zr_desktop::screens::order_form
