#pragma once

#include "zr_desktop/screens/customers/state.h"

namespace zr_desktop::screens::customers {

/// When the section is shown: loads what is missing or stale.
Outcome on_navigate(CustomersSection& section, const Env& env);
/// Whether the form has something to lose. It then asks, and the command is asked for again if the user leaves.
bool holds_back(CustomersSection& section, const Command& command);
/// Whether the form asks first. If it does, leaving it signs the user out or ends the program.
bool holds_back_exit(CustomersSection& section, Exit exit);
/// Back to the list.
void reset(CustomersSection& section);
Outcome open_detail(CustomersSection& section, std::int64_t code, const Env& env);
/// The form's city search, or the form's question whether to leave.
bool has_open_dialog(const CustomersSection& section);
Outcome update(CustomersSection& section, Message message, const Env& env);

}  // namespace zr_desktop::screens::customers
