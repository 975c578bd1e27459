#pragma once

#include "zr_offline/backend.h"
#include "zr_offline/failures.h"

namespace zr_desktop {

// The shell and the screens take the offline layer's backend and what it makes of a failed call as their own words.
using zr_api::ApiErrorClass;
using zr_offline::Backend;
using zr_offline::call_failed;
using zr_offline::checked;
using zr_offline::Fetched;

}  // namespace zr_desktop
