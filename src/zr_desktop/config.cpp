#include "zr_desktop/config.h"

#include "zr_base/log.h"
#include "zr_desktop/build_settings.h"
#include "zr_platform/environment.h"

namespace zr_desktop::config {

std::optional<zr_api::Url> api_base_url(bool on_tour, bool for_users) {
  constexpr std::string_view development_address = "http://127.0.0.1:3000";

  const auto named = on_tour ? zr_platform::environment("ZR_API_URL") : std::nullopt;
  const auto candidate = named.value_or(std::string(build_settings::api_url));
  const auto url = zr_api::Url::parse(candidate);
  if (url && (!for_users || url->origin.starts_with("https://"))) return *url;
  if (url)
    zr_base::log::warn("zr_desktop::config", "ZR_API_URL is not an HTTPS address", {{"text", candidate}});
  else
    zr_base::log::warn("zr_desktop::config", "ZR_API_URL is not a URL",
                       {{"error", "it has no scheme or no host"}, {"text", candidate}});
  // A build for users speaks to no one in the clear, not even to this machine, so it is left without a server.
  if (for_users) return std::nullopt;
  // A tour may place an order, so a slip of the pen must not send it to the real back office.
  return *zr_api::Url::parse(development_address);
}

}  // namespace zr_desktop::config
