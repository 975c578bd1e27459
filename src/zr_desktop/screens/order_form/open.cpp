/*
 * Builds the order form from each place an order can come from: nothing, a draft, an earlier order
 * or a checked sheet. The first three end in `start`, which fills in what is missing and joins the
 * first loads into one outcome. A sheet is laid over a form that is already open, so it keeps that
 * form's id and mode. Lines of an earlier order and of a sheet pass the same filter on their way
 * in.
 */
#include <cmath>

#include "zr_base/random.h"
#include "zr_base/text.h"
#include "zr_core/order_lines.h"
#include "zr_desktop/screens/order_form/update.h"
#include "zr_desktop/screens/shared/page.h"

namespace zr_desktop::screens::order_form {
namespace {

// An id or due date that the caller brought along is kept; only an empty one is filled in.
Opened start(OrderForm form, const Env& env) {
  if (form.order.id.empty()) form.order.id = zr_base::new_uuid();
  if (!form.order.due_date) form.order.due_date = zr_core::dates::today_iso();
  // An order being edited overrides the mode set by the caller, so `from_redo` with `duplicate`
  // true still ends in Edit when `redo.editing` is there.
  if (form.order.editing) form.mode = FormMode::Edit;
  refresh_due_text(form, env);
  Outcome loads = load_payment_types(form, env);
  loads += name_customer(form, env);
  loads += resume(form, env);
  return {std::move(form), std::move(loads)};
}

zr_api::Chosen chosen_from(zr_api::RedoCustomer customer) {
  return {.code = customer.code,
          .company_name = std::move(customer.company_name),
          .tax_id = std::move(customer.tax_id),
          .price_table = std::move(customer.price_table),
          .preferred_branch = customer.preferred_branch};
}

/// A line that the server made, in whole units. One of less than a unit, or whose amounts are no numbers, is left out.
template <class ServerLine>
void append_line(std::vector<Line>& lines, ServerLine& line, double discount) {
  // A price of zero passes, as only infinities and NaN are refused here. The name and picture hash
  // are moved out, so the server's line must not be read afterwards.
  if (const auto quantity = zr_core::order_lines::stock_limit(line.quantity);
      quantity > 0 && std::isfinite(line.unit_price) && std::isfinite(discount))
    lines.push_back({line.code, std::move(line.name), std::move(line.image_hash), quantity, line.unit_price, discount});
}

void append_notes(std::string& notes, const std::string& added) {
  // Blank additions leave the notes exactly as they were, untrimmed.
  if (zr_base::text::is_blank(added)) return;
  const std::string own(zr_base::text::trim(notes));
  // " Call first " and "Gate 2" become "Call first", a line break and "Gate 2". Blank notes give
  // "Gate 2" alone, with no empty line before it.
  notes = own.empty() ? added : own + "\n" + added;
}

}  // namespace

Opened new_order(const Env& env) {
  Opened opened = start({.order = {.branch = allowed_branch({}, env)}}, env);
  // An order begins with its customer, who is searched for.
  opened.outcome += zr_gui::focus(page_search_id);
  return opened;
}

Opened from_draft(zr_api::Draft draft, bool resumed, const Env& env) {
  if (!draft.editing) draft.refusal.reset();
  // Read before the draft is moved into the form; an absent value counts as false.
  const bool may_be_at_server = draft.may_be_at_server.value_or(false);
  // A recovered order is kept nowhere else, so leaving it must ask.
  return start(
      {.order = std::move(draft), .resumed_draft = resumed, .may_be_at_server = may_be_at_server, .dirty = !resumed},
      env);
}

std::optional<Opened> from_redo(zr_api::RedoDraft redo, bool duplicate, const Env& env) {
  if (!redo.customer) return std::nullopt;
  OrderForm form{.order = {.kind = redo.kind,
                           .customer = chosen_from(std::move(*redo.customer)),
                           .branch = redo.branch,
                           .payment_type_code = redo.payment_type_code.value_or(""),
                           .notes = std::move(redo.notes)},
                 .mode = duplicate ? FormMode::Duplicate : FormMode::Redo,
                 .adjustments = std::move(redo.adjustments),
                 .dirty = true};
  // Unlike a sheet's lines, these keep the discount they had.
  for (auto& line : redo.lines) append_line(form.order.lines, line, line.discount);
  if (redo.editing) {
    form.order.editing = redo.editing->id;
    form.order.refusal = redo.editing->refusal;
  }
  // Has to be set before `start`, whose loads work on the form as it stands.
  form.due_from_payment_type = !form.order.payment_type_code.empty();
  return start(std::move(form), env);
}

Outcome apply_sheet(OrderForm& form, zr_api::CheckedSheet checked, const Env& env) {
  auto& order = form.order;
  if (checked.customer) {
    // Compared before the customer is replaced on the next line, since afterwards the codes would
    // be equal every time. The same customer keeps the record already held.
    if (!order.customer || order.customer->code != checked.customer->code) form.customer_record.reset();
    order.customer = chosen_from(std::move(*checked.customer));
  }
  order.branch = allowed_branch({checked.branch}, env);
  // The sheet replaces the lines but only adds to the notes.
  clear_lines(form);
  for (auto& line : checked.lines) append_line(order.lines, line, 0);
  append_notes(order.notes, checked.notes.value_or(""));
  touch(form, env);
  return name_customer(form, env) + resume(form, env);
}

}  // namespace zr_desktop::screens::order_form
