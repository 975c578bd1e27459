/*
 * Starts the program and turns its outcome into the exit code. `main` prepares the process and the
 * logs, then `run` builds what the window needs in a fixed order: folders, monitoring, the
 * server's client, the claim on the instance channel, the vault and the start flags. A refused
 * address or a client that does not start ends the run with an error, while a request handed to
 * another instance ends it as a success. A tour works in its own folder with a vault in memory,
 * and stays off the channel.
 */
#include <cstdio>

#include "zr_base/log.h"
#include "zr_core/language.h"
#include "zr_desktop/app/app.h"
#include "zr_desktop/autostart.h"
#include "zr_desktop/build_settings.h"
#include "zr_desktop/config.h"
#include "zr_desktop/i18n/translations.h"
#include "zr_desktop/instance.h"
#include "zr_desktop/monitoring.h"
#include "zr_desktop/perf.h"
#include "zr_platform/environment.h"
#include "zr_platform/fonts.h"
#include "zr_platform/memory.h"
#include "zr_session/json_file.h"

namespace zr_desktop {
namespace {

namespace log = zr_base::log;
namespace json_file = zr_session::json_file;
namespace paths = zr_session::paths;
namespace vault = zr_session::vault;

constexpr auto log_target = "corvanta_derara";
constexpr auto default_log_filter = "warn,zr_desktop=info,zr_api=info,zr_session=info";

void start_logging() {
  // A ZR_LOG that does not parse falls back to the default filter, just as an absent one does. An
  // empty NO_COLOR counts as absent, so colour stays on.
  const auto wanted = log::Filter::parse(zr_platform::environment("ZR_LOG").value_or(default_log_filter));
  const bool colour = zr_platform::environment("NO_COLOR").value_or("").empty();
  if (!log::start(wanted.value_or(*log::Filter::parse(default_log_filter)), colour))
    std::fputs("the logs did not start: they already run\n", stderr);
}

// A store that fails is logged and then counts as one without a session, so the caller handles a
// single empty case.
std::optional<zr_api::Session> kept_session(vault::Vault& secrets) {
  const auto session = vault::read_session(secrets);
  if (!session)
    log::warn(log_target, "the credential store cannot be read; signing in again", {{"error", session.error().text()}});
  return session.value_or(std::nullopt);
}

zr_base::Result<> run() {
  const auto tour = lab::tour_from_env();
  const auto folders = tour ? paths::Folders::under(tour->folder) : paths::Folders::locate();
  const auto monitoring_config =
      folders ? json_file::load_monitoring_config(paths::monitoring_json(*folders)) : zr_api::MonitoringConfig{};
  // The guard needs a name: a temporary would stop monitoring at the end of this statement. It
  // starts before the address is checked, so that the errors logged below can become reports.
  const auto reporting = monitoring::init(monitoring_config);

  const auto address = config::api_base_url(tour.has_value());
  if (!address) {
    constexpr auto refused = "the server's address is not an HTTPS one, and a build for users speaks only HTTPS";
    log::error(log_target, refused);
    return zr_base::fail(std::string(refused));
  }
  const auto client = zr_api::ApiClient::create(*address);
  if (!client) {
    log::error(log_target, "the server's client does not start", {{"error", client.error().text}});
    return zr_base::fail(client.error().text);
  }
  const auto arguments = zr_platform::arguments();
  const auto invite = instance::invitation_token(arguments);
  instance::FirstStart first;
  // A tour skips this and keeps the default `first`, not handed over and without a channel, so it
  // runs beside an instance that is already open.
  if (!tour) first = instance::hand_over_or_claim({invite});
  if (first.handed_over) return {};

  const auto secrets = tour ? std::shared_ptr<vault::Vault>(std::make_shared<vault::MemoryVault>())
                            : std::make_shared<vault::KeyringVault>();
  // The secret store answers over the session bus. Asked first, its answer mostly comes while the toolkit starts and
  // the window is made, so that the first frame shows the page; only a slower answer leaves the frame alone meanwhile.
  std::optional<app::KeptSession> session;
  if (!tour) session = app::ask_kept_session(secrets);
  app::StartFlags flags{.client = *client,
                        .vault = secrets,
                        .folders = folders,
                        .preferences = folders ? json_file::load_preferences(paths::preferences_json(*folders))
                                               : zr_session::Preferences{},
                        .monitoring = monitoring_config,
                        // A tour's vault is in memory, and answers at once.
                        .session = tour ? kept_session(*secrets) : std::nullopt,
                        .invite = invite,
                        .tour = tour,
                        .release_key = std::string(build_settings::release_key),
                        .desktop_integration = !tour,
                        .channel = std::move(first.channel),
                        .start_hidden = !tour && std::ranges::count(arguments, autostart::tray_option) > 0};
  i18n::Translations::read_ahead(zr_core::parse_language(flags.preferences.language));
  // The lambda holds `flags` and `session` by reference. Both are locals here, so it may be called
  // only until `zr_gui::run` returns.
  return zr_gui::run(app::window_settings(flags.start_hidden), [&] { return app::make_program(flags, session); });
}

}  // namespace
}  // namespace zr_desktop

int main() {
  // Taken before all else, so that the times in the performance log include the preparations
  // below.
  const auto started_at = zr_gui::now();
  zr_platform::keep_heap_small();
  zr_platform::read_font_list_early();
  // Logging comes before the performance log, which warns through it when its file cannot be
  // opened.
  zr_desktop::start_logging();
  zr_desktop::perf::log_file(started_at);
  const auto ran = zr_desktop::run();
  if (!ran) std::fprintf(stderr, "Error: %s\n", ran.error().c_str());
  return ran ? 0 : 1;
}
