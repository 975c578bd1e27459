/*
 * Loads the options for sharing and applies the settings messages: a chosen page is stored, a
 * reply goes to `screen.options`, and wishes for a preference or a link leave as the outcome for
 * the caller to carry out.
 */
#include "zr_desktop/screens/settings/settings.h"
#include "zr_offline/reads.h"

namespace zr_desktop::screens::settings {

Outcome load(SettingsScreen& screen, const Env& env) {
  // Nothing is asked while a request is pending or the last answer is at most 30 seconds old, so
  // repeated calls are cheap.
  if (screen.options.loading() || screen.options.is_fresh()) return {};
  return fetch<OptionsLoaded>(env, screen.options.request, zr_offline::products_filter_options);
}

Outcome update(SettingsScreen& screen, Message message, const Env&) {
  return match(
      std::move(message), [&](Select&& chosen) { return screen.page = chosen.page, Outcome{}; },
      [&](OptionsLoaded&& loaded) { return receive<Message>(screen.options, loaded); },
      [](ask::Prefer&& wish) { return Outcome(wish); }, [](ask::OpenLink&& link) { return Outcome(link); });
}

}  // namespace zr_desktop::screens::settings
