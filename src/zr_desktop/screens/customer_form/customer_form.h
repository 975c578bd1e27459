#pragma once

#include <set>

#include "zr_desktop/screens/customer_form/state.h"

/// The form in which a new customer is registered, as the customers section embeds it.
namespace zr_desktop::screens::customer_form {

enum class Ending { Created, Queued, Closed };

struct Updated {
  Outcome outcome;
  /// With one, the form is to be dropped.
  std::optional<Ending> ending;
};

/// The first thing a new form does.
Outcome load_options(CustomerForm& form, const Env& env);
Updated update(CustomerForm& form, Message message, const Env& env);

/// Whether leaving would lose what the user typed. If so, it opens the leave dialog.
bool asks_to_leave(CustomerForm& form);

/// In their order.
std::set<FormTab> tabs_with_errors(const CustomerForm& form);

Element view(const CustomerForm& form, const ViewContext& ctx, Send<Message> send);

}  // namespace zr_desktop::screens::customer_form
