/*
 * Declares the one function that draws a customer's page from its state.
 */
#pragma once

#include "zr_desktop/screens/customers/detail/state.h"

namespace zr_desktop::screens::customers::detail {

Element view(const CustomerDetail& detail, const ViewContext& ctx, Send<Message> send);

}  // namespace zr_desktop::screens::customers::detail
