/*
 * Runs the customers section, where a list, a customer's page and the registration form lie over
 * one another. `update` hands each message to the layer it belongs to, and messages for a page or
 * form that is gone are dropped. While the form asks whether to leave, a navigation or an exit
 * waits in the section, at most one of them at a time; the form's ending then decides whether it
 * goes ahead. Leaving a customer's page brings the focus back to that customer's row, at once on
 * `Back` or at the next `on_navigate` after a `reset`.
 */
#include "zr_desktop/screens/customers/update.h"

#include "zr_api/procedures.h"
#include "zr_desktop/screens/customer_form/customer_form.h"
#include "zr_desktop/screens/customers/detail/update.h"

namespace zr_desktop::screens::customers {
namespace {

Outcome load_proposals(CustomersSection& section, const Env& env) {
  return fetch<ProposalsLoaded>(env, section.proposals.request,
                                [](const Backend& backend) { return zr_api::customers_list_proposals(backend.api); });
}

Outcome update_detail(CustomersSection& section, detail::Message message, const Env& env) {
  // An answer can come after the page was left; there is nothing to put it in then.
  if (!section.detail) return {};
  // Copied now, because `reset` below destroys the detail that holds it and the row's id is still
  // needed after that.
  const std::int64_t code = section.detail->code;
  auto [outcome, closed] = detail::update(*section.detail, std::move(message), env);
  // `outcome` is a structured binding, which a plain `return` would copy rather than move.
  if (!closed) return std::move(outcome);
  section.detail.reset();
  return std::move(outcome) + zr_gui::focus(row_id(code));
}

Outcome update_form(CustomersSection& section, customer_form::Message message, const Env& env) {
  if (!section.form) return {};
  auto [outcome, ending] = customer_form::update(*section.form, std::move(message), env);
  if (!ending) {
    // The form stays and no longer asks, so whatever was waiting is given up. Otherwise closing
    // the form later would carry out a navigation or exit that the user had turned down.
    if (!section.form->leave_dialog) {
      section.pending_navigation.reset();
      section.pending_exit = Exit::None;
    }
    return std::move(outcome);
  }
  section.form.reset();
  // Both are emptied on every ending, so nothing that waited for this form can be set off by the
  // next one.
  const auto navigation = std::exchange(section.pending_navigation, std::nullopt);
  const Exit exit = std::exchange(section.pending_exit, Exit::None);
  // An exit goes ahead only when the form was closed. After `Created` or `Queued` it is dropped,
  // as a waiting navigation is, and the user stays to see the result.
  if (*ending == customer_form::Ending::Closed && exit == Exit::SignOut) return ask::SignOut{.chosen = true};
  if (*ending == customer_form::Ending::Closed && exit == Exit::Quit) return ask::Quit{};
  switch (*ending) {
    case customer_form::Ending::Created:
      // The proposals are loaded anew, since the list at hand was fetched before this
      // registration.
      return load_proposals(section, env) + ask::Toast{env.t("customerForm.created")};
    case customer_form::Ending::Queued: return ask::Queued{};
    default: return navigation ? Outcome(ask::Go{*navigation}) : Outcome{};
  }
}

}  // namespace

Outcome on_navigate(CustomersSection& section, const Env& env) {
  Outcome outcome = finder::open(section.finder, env);
  // Back on the row that was opened, rather than on the list's search: the user goes on down the list from there.
  if (const auto left = std::exchange(section.left_detail, std::nullopt)) outcome += zr_gui::focus(row_id(*left));
  // Coming back to the section often costs no request: proposals that are fresh or already under
  // way are left as they are.
  if (!section.proposals.loading() && !section.proposals.is_fresh()) outcome += load_proposals(section, env);
  return outcome;
}

// True tells the caller not to carry out the command now. The latest wish wins: a navigation
// replaces an earlier one and cancels a waiting exit, so a held-back `Quit` followed by a
// navigation leaves just the navigation.
bool holds_back(CustomersSection& section, const Command& command) {
  if (!section.form || !customer_form::asks_to_leave(*section.form)) return false;
  section.pending_navigation = command;
  section.pending_exit = Exit::None;
  return true;
}

// The counterpart for exits, which clears a waiting navigation for the same reason.
bool holds_back_exit(CustomersSection& section, Exit exit) {
  if (!section.form || !customer_form::asks_to_leave(*section.form)) return false;
  section.pending_navigation.reset();
  section.pending_exit = exit;
  return true;
}

void reset(CustomersSection& section) {
  section.form.reset();
  section.pending_navigation.reset();
  section.pending_exit = Exit::None;
  // Has to come before the detail is dropped, as the code is read from it. With no page open, an
  // earlier `left_detail` is kept for the next `on_navigate`.
  if (section.detail) section.left_detail = section.detail->code;
  section.detail.reset();
}

Outcome open_detail(CustomersSection& section, std::int64_t code, const Env& env) {
  section.left_detail.reset();
  // Setting `code` is enough for the whole page: the bills and purchases tabs take their
  // `customer_code` from it through their default initializers. A page already open is replaced,
  // along with its rows.
  section.detail = detail::CustomerDetail{.code = code};
  return detail::load(*section.detail, env);
}

/// Which rows are in sight is not shown: unless a page starts to load, which the footer tells, the screen stays as it
/// is.
Outcome take_rows_in_sight(finder::Finder& finder, RowsShown shown, const Env& env) {
  // Read before `load_more` may start a load; taken afterwards, the two values would agree and the
  // footer would not be redrawn.
  const bool was_loading = finder.list.loading();
  Outcome outcome = finder.list.wants_more(shown.end) ? finder::load_more(finder, env) : Outcome{};
  if (finder.list.loading() == was_loading) outcome += zr_gui::view_unchanged();
  return outcome;
}

// Looks at the same two layers that `CloseDialog` closes, so a new dialog in the form has to be
// added in both places.
bool has_open_dialog(const CustomersSection& section) {
  return section.form && (section.form->city_search || section.form->leave_dialog);
}

Outcome update(CustomersSection& section, Message message, const Env& env) {
  return match(
      std::move(message),
      [&](finder::Message&& inner) -> Outcome { return finder::update(section.finder, std::move(inner), env); },
      [&](detail::Message&& inner) { return update_detail(section, std::move(inner), env); },
      [&](customer_form::Message&& inner) { return update_form(section, std::move(inner), env); },
      [&](ProposalsLoaded&& loaded) { return receive<Message>(section.proposals, loaded); },
      [&](RowsShown&& shown) { return take_rows_in_sight(section.finder, shown, env); },
      [&](ShowLegend&& legend) {
        section.legend_open = legend.open;
        return Outcome{};
      },
      [&](OpenCustomer&& customer) { return open_detail(section, customer.code, env); },
      [&](NewCustomer&&) -> Outcome {
        // Starts from an empty form, replacing one that is still there; the options are loaded
        // into the new one.
        section.form = customer_form::CustomerForm{};
        return customer_form::load_options(*section.form, env);
      },
      [&](Retry&&) -> Outcome {
        // F5 reloads what is in sight, and the form has nothing to reload.
        if (section.form) return {};
        // A page in front of the list is refreshed in its stead, and the list behind it is not
        // reloaded.
        if (section.detail) return update_detail(section, detail::Refresh{}, env);
        return finder::reload(section.finder, env);
      },
      [&](CloseAll&&) {
        // Drops the form without asking, and notes the customer of an open page in `left_detail`
        // for the focus.
        reset(section);
        // Escape goes back to the section, and so closes its legend and filters too.
        section.legend_open = false;
        finder::close_layers(section.finder);
        return Outcome{};
      },
      [&](CloseDialog&&) {
        // The city search is the innermost: it closes before the question does.
        if (section.form && std::exchange(section.form->city_search, std::nullopt)) return Outcome{};
        // Closing the question means staying in the form, so the waiting navigation or exit is
        // forgotten. `std::exchange` closes it and tells whether it was open: with no question up,
        // nothing is cleared.
        if (section.form && std::exchange(section.form->leave_dialog, false)) {
          section.pending_navigation.reset();
          section.pending_exit = Exit::None;
        }
        return Outcome{};
      });
}

}  // namespace zr_desktop::screens::customers
