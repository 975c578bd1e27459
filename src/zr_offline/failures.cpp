/*
 * Logs a failed call and reduces it to the class that a screen gets.
 */
#include "zr_offline/failures.h"

#include "zr_base/log.h"

namespace zr_offline {

ApiErrorClass call_failed(const zr_api::ApiError& error) {
  constexpr auto target = "zr_desktop::monitoring";
  // The level goes by `error_class` alone: an `Unavailable` error with `unread` set is logged as
  // info, yet returned as `Unreadable`.
  if (error.error_class == ApiErrorClass::Other || error.error_class == ApiErrorClass::Unreadable)
    zr_base::log::error(target, "a call failed", {{"path", error.call}, {"error", error.text}});
  else
    zr_base::log::info(target, "a call did not go through", {{"path", error.call}, {"error", error.text}});
  return error.unread ? ApiErrorClass::Unreadable : error.error_class;
}

}  // namespace zr_offline
