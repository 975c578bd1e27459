#pragma once

#include <optional>

#include "zr_api/url.h"
#include "zr_desktop/build_settings.h"

namespace zr_desktop::config {

/// The back office's address. Only during a performance tour may ZR_API_URL name another, and in a build for users
/// only an HTTPS one, as the build's own; none when it names another there.
std::optional<zr_api::Url> api_base_url(bool on_tour, bool for_users = build_settings::for_users);

}  // namespace zr_desktop::config
