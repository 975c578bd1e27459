#include "zr_desktop/screens/orders/update.h"

#include <algorithm>

#include "zr_api/procedures.h"
#include "zr_base/random.h"
#include "zr_desktop/drafts_lane.h"
#include "zr_offline/drafts/drafts.h"
#include "zr_offline/send.h"

namespace zr_desktop::screens::orders {
namespace {

template <class Wrapper, class Child>
Outcome lift(OutcomeOf<Child> outcome) {
  return std::move(outcome).template map<Message>(wrap_in<Wrapper>);
}

/// A recovered order that waited for a form to be left is offered again rather than lost.
void offer_waiting(OrdersScreen& screen) {
  if (!screen.recovery_waiting) return;
  screen.recovery = std::exchange(screen.recovery_waiting, std::nullopt);
  screen.recovery_unchecked = std::exchange(screen.recovery_waiting_unchecked, false);
}

void show(OrdersScreen& screen, SubScreen sub_screen) {
  screen.sub_screen = std::move(sub_screen);
  screen.duplicate_picker.reset();
  screen.pending_navigation.reset();
  offer_waiting(screen);
}

Outcome show_form(OrdersScreen& screen, order_form::Opened opened) {
  show(screen, std::move(opened.form));
  return lift<ForForm>(std::move(opened.outcome));
}

Outcome open_draft(OrdersScreen& screen, const std::string& id, const Env& env) {
  const auto& drafts = screen.list.drafts;
  const auto found = std::ranges::find(drafts, id, &zr_api::Draft::id);
  return found == drafts.end() ? Outcome{} : show_form(screen, order_form::from_draft(*found, true, env));
}

/// Of the order in progress, which the user left for good.
zr_gui::Effect let_go(const Env& env) {
  return zr_gui::in_lane(drafts_lane, [backend = env.backend] { zr_offline::drafts::clear_in_progress(backend); });
}

/// Of the recovered order, which the user discarded. By then a form opened since may keep its own order in progress in
/// its place, which stays.
zr_gui::Effect let_go_of(std::string id, const Env& env) {
  return zr_gui::in_lane(drafts_lane, [backend = env.backend, id = std::move(id)] {
    const auto kept = zr_offline::drafts::read_in_progress(backend);
    if (kept && kept->id == id) zr_offline::drafts::clear_in_progress(backend);
  });
}

Outcome recover(OrdersScreen& screen, bool reopen, const Env& env) {
  auto draft = std::exchange(screen.recovery, std::nullopt);
  if (!draft) return {};
  if (!reopen) return let_go_of(draft->id, env);
  // A turn later, since going to the section closes whatever is open in it.
  return Outcome(ask::Go{command::Navigate{Section::Orders}}) +
         Task<Message>::done(OpenRecovered{std::move(*draft), std::exchange(screen.recovery_unchecked, false)});
}

/// A form still open held the navigation back: the recovered order waits for the user to leave it through its dialog,
/// or, when it cannot be left now, is offered again, so that neither the typed order nor the recovered one is lost.
Outcome open_recovered(OrdersScreen& screen, OpenRecovered order, const Env& env) {
  if (std::holds_alternative<order_form::OrderForm>(screen.sub_screen)) {
    auto& draft = screen.pending_navigation ? screen.recovery_waiting : screen.recovery;
    auto& unchecked = screen.pending_navigation ? screen.recovery_waiting_unchecked : screen.recovery_unchecked;
    draft = std::move(order.draft);
    unchecked = order.unchecked;
    return {};
  }
  auto opened = order_form::from_draft(std::move(order.draft), false, env);
  opened.form.may_be_at_server = opened.form.may_be_at_server || order.unchecked;
  return show_form(screen, std::move(opened));
}

Outcome offer(OrdersScreen& screen, RecoveryLooked looked, bool unchecked) {
  screen.recovery = std::move(looked.draft);
  screen.recovery_unchecked = unchecked;
  screen.recovery_left = looked.left;
  screen.recovery_unsure = looked.unsure;
  return {};
}

/// The program ended after the server took the order and before its answer came. Offered back and sent again, a
/// change would be taken for a repeat and dropped. A change that the server refused as such a repeat, and that could
/// not be saved as a draft then, is saved now, or else offered back once more, to go the same way.
Settled settle_held(const Backend& backend, const RecoveryLooked& looked) {
  const auto kept = zr_offline::drafts::read_in_progress(backend);
  bool change_saved = zr_offline::drafts::save_unsaved_change(backend);
  // What the office holds is another version: the kept one is saved as a draft of its own, never under the id that
  // the office holds, and the toast says so as on the other routes. Untold, it may be the very order the office holds:
  // it is saved under its own id, marked, so that confirming it asks the office first and it never goes twice.
  bool saved_untold = false;
  if (!change_saved && looked.changed != false) {
    zr_api::Draft apart = looked.draft;
    if (looked.changed) {
      apart.id = zr_base::new_uuid();
      apart.may_be_at_server.reset();
    } else {
      apart.may_be_at_server = true;
    }
    if (!zr_offline::drafts::save_draft(backend, apart)) return Settled::Unsaved;
    change_saved = true;
    saved_untold = !looked.changed.has_value();
  }
  if (!change_saved && zr_offline::drafts::has_unsaved_change(backend)) return Settled::Unsaved;
  if (kept && kept->id == looked.draft.id) zr_offline::drafts::clear_in_progress(backend);
  return saved_untold ? Settled::ReceivedUntold : change_saved ? Settled::Received : Settled::Sent;
}

/// What is kept of an order that the server holds is saved or cleared in the drafts' lane with every other keeping, so
/// that none comes between the reading of the order in progress and its clearing.
Outcome take_recovery_look(OrdersScreen& screen, RecoveryLooked looked, const Env& env) {
  if (looked.held != true) return offer(screen, std::move(looked), !looked.held);
  return Task<Message>::in_lane(drafts_lane, [backend = env.backend, looked = std::move(looked)] {
    const Settled settled = settle_held(backend, looked);
    return Message{RecoverySettled{looked, settled}};
  });
}

Outcome tell_settled(OrdersScreen& screen, RecoverySettled settled, const Env& env) {
  if (settled.settled == Settled::Unsaved) return offer(screen, std::move(settled.looked), true);
  Outcome told(ask::Toast{env.t(settled.settled == Settled::ReceivedUntold ? "orders.recovery.notLookedUp"
                                : settled.settled == Settled::Received     ? "orders.recovery.alreadyReceived"
                                                                           : "orders.recovery.alreadySent")});
  if (!std::holds_alternative<std::monostate>(screen.sub_screen)) return told;
  const auto& draft = settled.looked.draft;
  return std::move(told) + Outcome(ask::Go{command::Navigate{Section::Orders}}) +
         Task<Message>::done(OpenOrder{draft.editing.value_or(draft.id)});
}

/// Whether the server holds the order is asked on a worker.
Outcome look_up_interrupted(InProgressRead read, const Env& env) {
  if (!read.draft || !read.draft->customer) return {};
  return Task<Message>::work([backend = env.backend, draft = std::move(*read.draft), left = read.left,
                              unsure = read.unsure](std::stop_token stop) {
    Backend stoppable = backend;
    stoppable.api = backend.api.until(stop);
    // A correction goes under an id of its own, so the refused order tells whether one was taken in its place.
    auto held = draft.editing ? zr_offline::holds_correction(stoppable, *draft.editing)
                              : zr_offline::holds_order(stoppable, draft.id);
    // Changed after the first was sent, as when it was offered back and confirmed again before a kill.
    const auto changed =
        held == true && !draft.editing ? zr_offline::holds_another_version(stoppable, draft) : std::optional(false);
    return Message{RecoveryLooked{draft, held, left, changed, unsure}};
  });
}

Outcome request_redo(OrdersScreen& screen, zr_api::RedoRequest request, const Env& env) {
  FormLoading loading{.duplicating = request.customer.has_value()};
  auto task = fetch<RedoLoaded>(
      env, loading.request, [request](const Backend& backend) { return zr_api::orders_redo(backend.api, request); });
  show(screen, loading);
  return task;
}

FormFailed redo_failure(ApiErrorClass error) {
  // Under the one title for every failure; away from the server, or with an answer that could not be read, the text
  // says so rather than blame the order.
  if (error == ApiErrorClass::Unavailable) return {"orders.redo.notEditableTitle", "login.errors.offline"};
  if (error == ApiErrorClass::Unreadable) return {"orders.redo.notEditableTitle", "desktop.unreadable"};
  return {"orders.redo.notEditableTitle", "orders.redo.notEditable"};
}

Outcome finish_redo(OrdersScreen& screen, RedoLoaded loaded, const Env& env) {
  auto* loading = std::get_if<FormLoading>(&screen.sub_screen);
  if (!loading || !loading->request.finish(loaded.token)) return {};
  if (is_signed_out(loaded.result)) return ask::SignOut{};
  if (!loaded.result) {
    show(screen, redo_failure(loaded.result.error()));
    return {};
  }
  if (auto opened = order_form::from_redo(std::move(*loaded.result), loading->duplicating, env))
    return show_form(screen, std::move(*opened));
  show(screen, FormFailed{"orders.redo.customerUnavailableTitle", "orders.redo.customerUnavailable"});
  return {};
}

/// Back on the row of the order that was opened, rather than on the list's search: the user goes on down the list from
/// there.
Outcome focus_left_row(OrdersScreen& screen) {
  const auto left = std::exchange(screen.left_detail, std::nullopt);
  return left ? Outcome(zr_gui::focus(list::row_id(*left))) : Outcome{};
}

Outcome follow_detail(OrdersScreen& screen, const OrderSource& source, detail::Event event, const Env& env) {
  switch (event) {
    case detail::Event::Back: {
      const auto customer = std::get<detail::DetailScreen>(screen.sub_screen).back_to_customer;
      close_all(screen);
      if (customer) return ask::Go{command::OpenCustomer{std::to_string(*customer), true}};
      return focus_left_row(screen);
    }
    case detail::Event::Redo: return request_redo(screen, {source}, env);
    case detail::Event::Edit: return request_redo(screen, {.order = source, .edit = true}, env);
    case detail::Event::Duplicate:
      return lift<ForPicker>(customer_picker::open(screen.duplicate_picker.emplace(), env));
    case detail::Event::OrderChanged: return reload_rows(screen, env);
    default: return {};
  }
}

Outcome update_detail(OrdersScreen& screen, detail::Message message, const Env& env) {
  auto* shown = std::get_if<detail::DetailScreen>(&screen.sub_screen);
  if (!shown) return {};
  auto [outcome, event] = detail::update(*shown, std::move(message), env);
  return lift<ForDetail>(std::move(outcome)) + follow_detail(screen, shown->source, event, env);
}

Outcome update_picker(OrdersScreen& screen, customer_picker::Message message, const Env& env) {
  if (!screen.duplicate_picker) return {};
  auto [outcome, picked] = customer_picker::update(*screen.duplicate_picker, std::move(message), env);
  if (!picked) return lift<ForPicker>(std::move(outcome));
  return request_redo(
      screen,
      {.order = std::get<detail::DetailScreen>(screen.sub_screen).source, .customer = picked->sankhya_customer_code},
      env);
}

Outcome end_form(OrdersScreen& screen, std::string order_id, order_form::Ending ending, const Env& env) {
  const auto navigation = screen.pending_navigation;
  std::optional<OpenRecovered> waiting;
  if (ending == order_form::Ending::Closed && navigation && screen.recovery_waiting)
    waiting = OpenRecovered{*std::exchange(screen.recovery_waiting, std::nullopt),
                            std::exchange(screen.recovery_waiting_unchecked, false)};
  close_all(screen);
  Outcome drafts = lift<ForList>(list::reload_drafts(screen.list, env));
  if (ending == order_form::Ending::Sent)
    return std::move(drafts) + open_detail(screen, std::move(order_id), env) + reload_rows(screen, env);
  if (ending != order_form::Ending::Closed || !navigation) return drafts;
  Outcome going = std::move(drafts) + Outcome(ask::Go{*navigation});
  if (!waiting) return going;
  return std::move(going) + Task<Message>::done(std::move(*waiting));
}

Outcome update_form(OrdersScreen& screen, order_form::Message message, const Env& env) {
  auto* form = std::get_if<order_form::OrderForm>(&screen.sub_screen);
  if (!form) return {};
  auto [inner, ending] = order_form::update(*form, std::move(message), env);
  Outcome outcome = lift<ForForm>(std::move(inner));
  if (ending != order_form::Ending::None)
    return std::move(outcome) + end_form(screen, order_form::order_id(*form), ending, env);
  if (!form->leave_dialog) {
    screen.pending_navigation.reset();
    offer_waiting(screen);
  }
  return outcome;
}

}  // namespace

Outcome start(OrdersScreen& /*screen*/, const Env& env) {
  // Read in the drafts' lane, before any keeping of an order started since.
  return Task<Message>::in_lane(drafts_lane, [backend = env.backend] {
    InProgressRead read{zr_offline::drafts::read_in_progress(backend)};
    if (read.draft && read.draft->customer) {
      read.left = zr_offline::drafts::in_progress_was_left(backend);
      read.unsure = zr_offline::drafts::in_progress_may_lack_changes(backend);
    }
    return Message{std::move(read)};
  });
}

bool has_open_dialog(const OrdersScreen& screen) {
  return match(
      screen.sub_screen, [](const order_form::OrderForm& form) { return form.email.prefill.has_value(); },
      [](const detail::DetailScreen& shown) { return shown.email.prefill.has_value(); },
      [](const auto&) { return false; });
}

Outcome update(OrdersScreen& screen, Message message, const Env& env) {
  return match(
      std::move(message), [&](NewOrder&&) { return show_form(screen, order_form::new_order(env)); },
      [&](OpenOrder&& order) { return open_detail(screen, std::move(order.source), env); },
      [&](OpenDraft&& draft) { return open_draft(screen, draft.id, env); },
      [&](RecoverOrder&& answer) { return recover(screen, answer.reopen, env); },
      [&](OpenRecovered&& order) { return open_recovered(screen, std::move(order), env); },
      [&](InProgressRead&& read) { return look_up_interrupted(std::move(read), env); },
      [&](RecoveryLooked&& looked) { return take_recovery_look(screen, std::move(looked), env); },
      [&](RecoverySettled&& settled) { return tell_settled(screen, std::move(settled), env); },
      [&](RedoLoaded&& loaded) { return finish_redo(screen, std::move(loaded), env); },
      [&](CloseSubScreen&&) -> Outcome {
        close_all(screen);
        return {};
      },
      [&](CloseDuplicatePicker&&) -> Outcome {
        screen.duplicate_picker.reset();
        return {};
      },
      [&](ForList&& inner) { return lift<ForList>(list::update(screen.list, std::move(inner.message), env)); },
      [&](ForDetail&& inner) { return update_detail(screen, std::move(inner.message), env); },
      [&](ForPicker&& inner) { return update_picker(screen, std::move(inner.message), env); },
      [&](ForForm&& inner) { return update_form(screen, std::move(inner.message), env); },
      [&](CloseAll&&) -> Outcome {
        close_all(screen);
        return {};
      },
      [&](CloseDialog&&) -> Outcome {
        // A dialog that is sending stays, but Escape is still taken by it.
        if (auto* form = std::get_if<order_form::OrderForm>(&screen.sub_screen)) email::close(form->email);
        if (auto* shown = std::get_if<detail::DetailScreen>(&screen.sub_screen)) email::close(shown->email);
        return {};
      });
}

Outcome on_enter(OrdersScreen& screen, const Env& env) {
  return lift<ForList>(list::on_enter(screen.list, env)) + focus_left_row(screen);
}

Outcome reload_rows(OrdersScreen& screen, const Env& env) { return lift<ForList>(list::reload_rows(screen.list, env)); }

Outcome load_outbox(OrdersScreen& screen, const Env& env) { return lift<ForList>(list::load_outbox(screen.list, env)); }

Outcome after_sync(OrdersScreen& screen, const zr_offline::SyncReport& report, const Env& env) {
  Outcome drafts = report.drafts_changed > 0 ? lift<ForList>(list::reload_drafts(screen.list, env)) : Outcome{};
  const auto& rows = screen.list.rows;
  const bool rows_are_behind = report.sent > 0 && (rows.page || rows.error || rows.loading());
  return std::move(drafts) + load_outbox(screen, env) + (rows_are_behind ? reload_rows(screen, env) : Outcome{});
}

Outcome open_detail(OrdersScreen& screen, OrderSource source, const Env& env,
                    std::optional<std::int64_t> back_to_customer) {
  screen.left_detail.reset();
  show(screen, detail::DetailScreen{.source = std::move(source), .back_to_customer = back_to_customer});
  return lift<ForDetail>(detail::load(std::get<detail::DetailScreen>(screen.sub_screen), env));
}

HeldBack holds_back(OrdersScreen& screen, const Command& command, const Env& env) {
  auto* form = std::get_if<order_form::OrderForm>(&screen.sub_screen);
  const auto leaving = form ? order_form::intercept_navigation(*form) : order_form::Leaving::Free;
  if (leaving == order_form::Leaving::Asking) screen.pending_navigation = command;
  if (leaving != order_form::Leaving::Free) return {.held = true};
  // A form left at once is left for good: the next start must not offer it again.
  return {.going = form ? let_go(env) : Outcome{}};
}

void close_all(OrdersScreen& screen) {
  if (const auto* shown = std::get_if<detail::DetailScreen>(&screen.sub_screen)) screen.left_detail = shown->source;
  show(screen, {});
  screen.list.filter_panel.reset();
  screen.list.legend_open = false;
}

bool is_ready(const OrdersScreen& screen) {
  return match(
      screen.sub_screen, [&](std::monostate) { return screen.list.rows.page.has_value(); },
      [](const detail::DetailScreen& shown) { return shown.order.value.has_value(); },
      [](const order_form::OrderForm& form) {
        // Products are asked for only once there is a customer.
        return form.order.customer ? form.products.list.page.has_value()
                                   : !customer_picker::loaded_customers(form.picker).empty();
      },
      [](const auto&) { return false; });
}

}  // namespace zr_desktop::screens::orders
