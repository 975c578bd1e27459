/*
 * Declares the one function that turns the section's state into elements.
 */
#pragma once

#include "zr_desktop/screens/customers/state.h"

namespace zr_desktop::screens::customers {

Element view(const CustomersSection& section, const ViewContext& ctx, Send<Message> send);

}  // namespace zr_desktop::screens::customers
