#pragma once

#include "zr_api/client.h"
#include "zr_api/types/account.h"

/// What the program asks about itself, signed in or not. These requests carry no token.
namespace zr_api {

Answer<MonitoringConfig> get_monitoring(const ApiClient& api);
/// Anything but an enabled one with an address turns monitoring off.
MonitoringConfig read_monitoring_config(zr_base::Json answer);

namespace releases {

/// None when nothing is published. Not verified here.
Answer<std::optional<Release>> latest(const ApiClient& api);
Answer<std::string> download(const ApiClient& api, const std::string& file);

}  // namespace releases
}  // namespace zr_api
