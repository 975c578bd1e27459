#pragma once

#include "zr_desktop/screens/customers/state.h"

namespace zr_desktop::screens::customers {

/// When the section is shown: loads what is missing or stale.
Outcome on_navigate(CustomersSection& section, const Env& env);
/// Back to the list.
void reset(CustomersSection& section);
Outcome open_detail(CustomersSection& section, std::int64_t code, const Env& env);
Outcome update(CustomersSection& section, Message message, const Env& env);

}  // namespace zr_desktop::screens::customers
