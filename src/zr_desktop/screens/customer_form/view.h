/*
 * Declares the function that draws the customer form from its state.
 */
#pragma once

#include "zr_desktop/screens/customer_form/state.h"

namespace zr_desktop::screens::customer_form {

Element view(const CustomerForm& form, const ViewContext& ctx, Send<Message> send);

}  // namespace zr_desktop::screens::customer_form
