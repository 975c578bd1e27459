#pragma once

#include "zr_api/error.h"

namespace zr_offline {

using zr_api::ApiErrorClass;

/// What a screen gets of a call: the failure has been logged, and only its class is left.
template <class T = void>
using Fetched = zr_base::Result<T, ApiErrorClass>;

/// Logs it; one of the class `Other` thereby also becomes a monitoring report. What the screen gets is what it tells:
/// an answer not read for want of room is `Unreadable`, though what is done of it here goes by its own class.
ApiErrorClass call_failed(const zr_api::ApiError& error);

template <class T>
Fetched<T> checked(zr_api::Answer<T> answer) {
  return std::move(answer).map_error(call_failed);
}

template <class T>
Fetched<T> checked(Fetched<T> fetched) {
  return fetched;
}

}  // namespace zr_offline
