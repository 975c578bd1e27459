#include "zr_desktop/screens/order_form/update.h"

#include "zr_base/clock.h"
#include "zr_desktop/drafts_lane.h"
#include "zr_desktop/screens/order_form/rules.h"
#include "zr_desktop/screens/order_form/sheet/update.h"
#include "zr_offline/drafts/drafts.h"

namespace zr_desktop::screens::order_form {
namespace {

Outcome go_to_step(OrderForm& form, FormStep step, const Env& env) {
  if (!can_reach(form, step) || (step == FormStep::Review && !can_submit(form))) return {};
  return enter_step(form, step, env);
}

Outcome move_on(OrderForm& form, StepMessage message, const Env& env) {
  if (form.submitting()) return {};
  const int place = static_cast<int>(form.step);
  return match(
      message, [&](GoToStep wanted) { return go_to_step(form, wanted.step, env); },
      [&](Next) { return form.step == FormStep::Review ? Outcome{} : go_to_step(form, FormStep{place + 1}, env); },
      [&](Back) { return form.step == FormStep::Customer ? Outcome{} : enter_step(form, FormStep{place - 1}, env); });
}

DraftRefusal refusal_of(const Backend& backend) {
  const auto failure = zr_offline::drafts::write_failure(backend);
  if (!failure) return DraftRefusal::NoStore;
  return *failure == zr_offline::drafts::WriteFailure::DiskFull ? DraftRefusal::DiskFull : DraftRefusal::Refused;
}

std::string_view refusal_key(DraftRefusal refusal) {
  switch (refusal) {
    case DraftRefusal::DiskFull: return "desktop.disk.draftFull";
    case DraftRefusal::Refused: return "desktop.disk.draftFailed";
    default: return "orders.drafts.saveFailed";
  }
}

/// The order in progress goes with the form, so that the next start does not offer it back.
Updated close(OrderForm& form, const Env& env) {
  form.dirty = false;
  return {zr_gui::in_lane(drafts_lane, [backend = env.backend] { zr_offline::drafts::clear_in_progress(backend); }),
          Ending::Closed};
}

/// Whether the form closes is known once the draft is written, which is done in the drafts' lane with every keeping, so
/// that no keeping of the order in progress comes between the draft and the clearing of what it replaces.
Outcome save_draft(OrderForm& form, const Env& env) {
  form.saving_draft = true;
  return Task<Message>::in_lane(drafts_lane, [backend = env.backend, draft = to_draft(form)] {
    if (!zr_offline::drafts::save_draft(backend, draft)) return Message{DraftSaved{refusal_of(backend)}};
    zr_offline::drafts::clear_in_progress(backend);
    return Message{DraftSaved{}};
  });
}

Updated leave(OrderForm& form, LeaveMessage message, const Env& env) {
  // A second press while the draft is written would save it twice, or discard what is being saved.
  if (form.submitting() || form.saving_draft) return {};
  if (message == LeaveMessage::SaveDraft) return {save_draft(form, env)};
  form.leave_dialog = false;
  switch (message) {
    case LeaveMessage::Leave: return intercept_navigation(form) == Leaving::Free ? close(form, env) : Updated{};
    case LeaveMessage::Discard: return close(form, env);
    default: return {};
  }
}

/// Saved, the form closes, and what waited for it goes with it; refused, the form stays as it was, and takes what
/// waited.
Updated take_saved(OrderForm& form, DraftSaved saved, const Env& env) {
  if (!std::exchange(form.saving_draft, false)) return {};
  form.leave_dialog = false;
  if (!saved.refused) {
    form.dirty = false;
    form.held.clear();
    return {.ending = Ending::Closed};
  }
  return {ask::Toast{env.t(refusal_key(*saved.refused)), true}};
}

Outcome update_sheet(OrderForm& form, sheet::SheetMessage message, const Env& env) {
  const bool would_edit =
      std::holds_alternative<sheet::FileGiven>(message) || std::holds_alternative<sheet::Confirm>(message);
  if (would_edit && form.submitting()) return {};
  auto [outcome, confirmed] = sheet::update(form.sheet, std::move(message), form.order, env);
  return confirmed ? apply_sheet(form, std::move(*confirmed), env) : Outcome(std::move(outcome));
}

}  // namespace

zr_api::Draft to_draft(const OrderForm& form) {
  zr_api::Draft draft = form.order;
  draft.updated_at = zr_base::clock::iso_timestamp(zr_base::clock::now());
  return draft;
}

void touch(OrderForm& form, const Env& /*env*/) {
  form.dirty = true;
  if (form.order.customer) form.to_keep = to_draft(form);
}

ask::Pictures picture_requests(const OrderForm& form) {
  ask::Pictures wanted;
  const auto add = [&](const auto& items) {
    for (const auto& item : items)
      if (auto key = picture_of(item)) wanted.keys.push_back(std::move(*key));
  };
  add(form.order.lines);
  if (form.products.list.page) add(form.products.list.page->items);
  return wanted;
}

Outcome enter_step(OrderForm& form, FormStep step, const Env& env) {
  form.step = step;
  switch (step) {
    case FormStep::Customer: return open_picker(form, env);
    case FormStep::Products: return reload_products_if_stale(form, env);
    case FormStep::Items: return load_branch_stock(form, env) + picture_requests(form);
    case FormStep::Review:
      form.review = {.copy_email = form.order.customer->email.value_or("")};
      form.failure.reset();
      return picture_requests(form);
    default: return {};
  }
}

Outcome resume(OrderForm& form, const Env& env) {
  Outcome outcome = enter_step(form, resume_step(form), env);
  if (form.step != FormStep::Items) outcome += load_branch_stock(form, env);
  return outcome;
}

namespace {

/// Kept in the drafts' lane with every other keeping, in the order returned, so that what a kill leaves behind is never
/// older than what was typed before.
Outcome keep_in_progress(OrderForm& form, const Env& env) {
  auto draft = std::exchange(form.to_keep, std::nullopt);
  if (!draft) return {};
  return zr_gui::in_lane(drafts_lane, [backend = env.backend, draft = std::move(*draft)] {
    zr_offline::drafts::keep_in_progress(backend, draft);
  });
}

Updated update_form(OrderForm& form, Message message, const Env& env) {
  return match(
      std::move(message), [&](StepMessage&& step) -> Updated { return {move_on(form, step, env)}; },
      [&](LeaveMessage&& choice) { return leave(form, choice, env); },
      [&](DraftSaved&& saved) { return take_saved(form, saved, env); },
      [&](CustomerMessage&& customer) -> Updated { return {update_customer(form, std::move(customer), env)}; },
      [&](TermsMessage&& terms) -> Updated { return {update_terms(form, std::move(terms), env)}; },
      [&](ProductsMessage&& products) -> Updated { return {update_products(form, std::move(products), env)}; },
      [&](ItemsMessage&& items) -> Updated { return {update_items(form, std::move(items), env)}; },
      [&](ReviewMessage&& review) -> Updated { return {update_review(form, std::move(review), env)}; },
      [&](Submitted&& answer) { return take_verdict(form, answer, env); },
      [&](KeptApart&& kept) { return take_kept_apart(form, kept, env); },
      [&](ExportMessage&& exported) -> Updated { return {update_export(form, std::move(exported), env)}; },
      [&](CalculatorMessage&& key) -> Updated {
        update_calculator(form, key);
        return {};
      },
      [&](sheet::SheetMessage&& file) -> Updated { return {update_sheet(form, std::move(file), env)}; });
}

/// While the draft is written, what comes waits: a form that is going away takes nothing, and one that stays loses
/// nothing. A leave choice is not held, since the dialog's first choice was taken.
bool holds(OrderForm& form, Message& message) {
  if (!form.saving_draft || std::holds_alternative<DraftSaved>(message) ||
      std::holds_alternative<LeaveMessage>(message))
    return false;
  form.held.push_back({std::move(message)});
  return true;
}

Updated take_held(OrderForm& form, Updated updated, const Env& env) {
  for (auto& waited : std::exchange(form.held, {})) {
    auto next = update_form(form, std::move(waited.message), env);
    updated.outcome += std::move(next.outcome);
    if (next.ending != Ending::None) updated.ending = next.ending;
  }
  return updated;
}

}  // namespace

Updated update(OrderForm& form, Message message, const Env& env) {
  if (holds(form, message)) return {};
  auto updated = update_form(form, std::move(message), env);
  if (!form.saving_draft && !form.held.empty()) updated = take_held(form, std::move(updated), env);
  // The keeping waits with the rest while the draft is written: it would bring back the order in progress that the
  // saved draft replaces.
  if (!form.saving_draft) updated.outcome = keep_in_progress(form, env) + std::move(updated.outcome);
  return updated;
}

Leaving intercept_navigation(OrderForm& form) {
  if (form.submitting()) return Leaving::Refused;
  // The dialog stays until its draft is written, and the navigation then goes as the dialog's would.
  if (form.saving_draft) return Leaving::Asking;
  if (!has_unsaved_changes(form)) return Leaving::Free;
  form.leave_dialog = true;
  return Leaving::Asking;
}

Message sheet_dropped(std::filesystem::path file) { return sheet::FileGiven{std::move(file)}; }

}  // namespace zr_desktop::screens::order_form
