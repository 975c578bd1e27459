/*
 * Passes the shell's order requests to the orders screen and answers the shell's questions about
 * it. Several answers depend only on which alternative sub_screen holds. Actions either run a
 * message at once through tell or call a function of the orders screen and lift its outcome, so
 * that follow-up messages come back to sections.orders. Sign-out and quit are asked of the
 * customers instead.
 */
#include "zr_desktop/app/section_states.h"
#include "zr_desktop/screens/customers/update.h"
#include "zr_desktop/screens/orders/update.h"
#include "zr_desktop/screens/orders/view.h"

namespace zr_desktop::app::sections {
namespace {

namespace orders = screens::orders;
namespace order_form = screens::order_form;

// Nothing runs until deliver is called. That call moves the message out of the closure, so a
// SectionMessage is good for one delivery.
SectionMessage addressed(orders::Message message) { return Route<&Sections::orders>{}(std::move(message)); }

Outcome tell(Sections& sections, orders::Message message, const Env& env) {
  return addressed(std::move(message)).deliver(sections, env);
}

// Points into sub_screen itself, so it must not be kept past an update, which may put another
// screen there. Null while the form is still loading.
const order_form::OrderForm* ready_form(const Sections& sections) {
  return std::get_if<order_form::OrderForm>(&sections.orders.sub_screen);
}

bool sends_the_order(const order_form::Message& message) {
  const auto* review = std::get_if<order_form::ReviewMessage>(&message);
  return review && std::holds_alternative<order_form::Confirm>(*review);
}

}  // namespace

bool holds_back_sign_out(Sections& sections) {
  return screens::customers::holds_back_exit(sections.customers, screens::customers::Exit::SignOut);
}

bool holds_back_quit(Sections& sections) {
  return screens::customers::holds_back_exit(sections.customers, screens::customers::Exit::Quit);
}

HeldBack holds_back(Sections& sections, const Command& command, const Env& env) {
  // The customers are asked first: if they hold the command, the orders are not asked and going
  // stays empty.
  if (screens::customers::holds_back(sections.customers, command)) return {.held = true};
  auto [held, going] = orders::holds_back(sections.orders, command, env);
  return {held, lift<&Sections::orders>(std::move(going))};
}

bool is_inside_order(const Sections& sections) {
  // An order's page is not inside one: from it, as from the lists, a new order starts.
  const auto& shown = sections.orders.sub_screen;
  // A form still loading counts too, although has_ready_form is false until it is there.
  return std::holds_alternative<order_form::OrderForm>(shown) || std::holds_alternative<orders::FormLoading>(shown);
}

bool has_ready_form(const Sections& sections) { return ready_form(sections) != nullptr; }

Command back_command(const Sections& sections, Section section) {
  // An order opened among a customer's purchases leads back to them, as its Back link does.
  const auto* detail = std::get_if<orders::detail::DetailScreen>(&sections.orders.sub_screen);
  // The section is checked because a detail may stay in sub_screen while another section is asked
  // about. Opened from customer 42, it gives OpenCustomer with "42", text that open parses back to
  // a number.
  if (section == Section::Orders && detail && detail->back_to_customer)
    return command::OpenCustomer{std::to_string(*detail->back_to_customer), true};
  return command::Navigate{section};
}

Outcome new_order(Sections& sections, const Env& env) { return tell(sections, orders::NewOrder{}, env); }

Outcome import_sheet(Sections& sections, const std::filesystem::path& file, const Env& env) {
  return tell(sections, orders::ForForm{order_form::sheet_dropped(file)}, env);
}

Outcome after_sync(Sections& sections, const zr_offline::SyncReport& report, const Env& env) {
  return lift<&Sections::orders>(orders::after_sync(sections.orders, report, env));
}

Outcome after_queued(Sections& sections, const Env& env) {
  return lift<&Sections::orders>(orders::load_outbox(sections.orders, env));
}

std::function<void(const zr_gui::KeyPress&)> calculator_keys(const Sections& sections,
                                                             const Send<SectionMessage>& send) {
  const auto* form = ready_form(sections);
  if (!form || !form->calculator) return {};
  // Captures send but not the form, so the handler holds no pointer into sub_screen. A key for
  // which calculator_key gives no message is dropped.
  return [send](const zr_gui::KeyPress& press) {
    if (auto message = order_form::calculator_key(press)) send.now(addressed(orders::ForForm{std::move(*message)}));
  };
}

std::optional<TourAction> next_order_action(const Sections& sections) {
  const auto* form = ready_form(sections);
  const auto message = form ? order_form::primary_action(*form) : std::nullopt;
  if (!message) return {};
  return TourAction{addressed(orders::ForForm{*message}), sends_the_order(*message)};
}

std::string shown_order_status(const Sections& sections) {
  const auto* shown = std::get_if<orders::detail::DetailScreen>(&sections.orders.sub_screen);
  // Also null while the order has no value or holds something other than OrderDetail; the status
  // is then empty.
  const auto* own = shown && shown->order.value ? std::get_if<zr_api::OrderDetail>(&*shown->order.value) : nullptr;
  return own ? own->order.status : "";
}

Outcome discard_shown_order(Sections& sections, const Env& env) {
  // Kept in a variable so that the question is delivered before Discard: as two operands of one +,
  // they could run in either order.
  Outcome asked = tell(sections, orders::ForDetail{orders::detail::ConfirmDiscard{true}}, env);
  return std::move(asked) + tell(sections, orders::ForDetail{orders::detail::Discard{}}, env);
}

std::size_t order_row_count(const Sections& sections) { return sections.orders.list.rows.size(); }

Element recovery_dialog(const Sections& sections, const ViewContext& ctx, const Send<SectionMessage>& send) {
  return orders::recovery_dialog(sections.orders, ctx, send_to<&Sections::orders, orders::Message>(send));
}

}  // namespace zr_desktop::app::sections
