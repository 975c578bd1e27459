#pragma once

#include <memory>

#include "zr_api/types/account.h"
#include "zr_desktop/build_settings.h"

/// Error reports to the firm's Sentry project. To report, log: an error becomes a report, and the warnings and
/// information before it travel along as breadcrumbs. Every function may be called on any thread.
namespace zr_desktop::monitoring {

/// Its end stops monitoring, after at most two seconds for the pending reports.
struct Guard {
  ~Guard();
};

/// Null when the settings leave monitoring off, and in a build for users when the DSN is not an HTTPS one.
[[nodiscard]] std::unique_ptr<Guard> init(const zr_api::MonitoringConfig& config,
                                          bool for_users = build_settings::for_users);

/// Settings that turn monitoring off do so at once. All others wait for the next start.
void apply_settings(const zr_api::MonitoringConfig& config);

/// Reports carry the user's id and role, and nothing else of theirs.
void set_user(const std::optional<zr_api::AuthUser>& user);

void note_graphics(const std::string& backend, const std::string& adapter);

}  // namespace zr_desktop::monitoring
