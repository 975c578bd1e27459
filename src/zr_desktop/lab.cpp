/*
 * Builds the settings of a scripted run from environment variables. Without ZR_PERF_TOUR it gives
 * none silently; with it, a missing email or password also gives none, but with a warning.
 */
#include "zr_desktop/lab.h"

#include "zr_base/log.h"
#include "zr_platform/environment.h"

namespace zr_desktop::lab {

std::optional<PerfTour> tour_from_env() {
  const auto folder = zr_platform::environment_path("ZR_PERF_TOUR");
  if (!folder) return std::nullopt;
  const auto email = zr_platform::environment("ZR_PERF_EMAIL");
  const auto password = zr_platform::environment("ZR_PERF_PASSWORD");
  // Only the presence of ZR_PERF_ORDER matters, not what it holds.
  if (email && password)
    return PerfTour{*folder, *email, *password, zr_platform::environment_path("ZR_PERF_ORDER").has_value()};
  zr_base::log::warn("zr_desktop::lab", "ZR_PERF_TOUR needs ZR_PERF_EMAIL and ZR_PERF_PASSWORD");
  return std::nullopt;
}

}  // namespace zr_desktop::lab
