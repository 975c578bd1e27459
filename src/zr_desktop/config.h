#pragma once

#include "zr_api/url.h"

namespace zr_desktop::config {

/// The back office's address. Only during a performance tour may ZR_API_URL name another.
zr_api::Url api_base_url(bool on_tour);

}  // namespace zr_desktop::config
