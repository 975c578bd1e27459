/*
 * Declares how a customer's page is loaded and updated; `closed` tells the owner to drop its
 * `CustomerDetail`.
 */
#pragma once

#include "zr_desktop/screens/customers/detail/state.h"

namespace zr_desktop::screens::customers::detail {

struct Updated {
  Outcome outcome;
  bool closed = false;
};

Outcome load(CustomerDetail& detail, const Env& env);
Updated update(CustomerDetail& detail, Message message, const Env& env);

}  // namespace zr_desktop::screens::customers::detail
