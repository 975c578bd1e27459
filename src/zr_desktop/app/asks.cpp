/*
 * Carries out what the screens and the shell ask for. `grant` picks a handler by the kind of ask
 * and returns the task that finishes it, while changes to App are made on the spot. What a
 * section's update yields comes in through `follow`, which stamps the messages of its task with
 * the current sign-in and grants its asks. Toasts are told apart by tokens, and a preference is
 * tried on a copy before it takes effect.
 */
#include "zr_base/log.h"
#include "zr_base/path.h"
#include "zr_desktop/app/shell.h"
#include "zr_desktop/autostart.h"
#include "zr_desktop/browser.h"
#include "zr_desktop/screens/shared/page.h"
#include "zr_desktop/system_notice.h"
#include "zr_session/json_file.h"

namespace zr_desktop::app {
namespace {

AppTask tell_saved(App& app, SaveResult result) {
  if (result == SaveResult::Cancelled) return {};
  if (result == SaveResult::Failed) return show_toast(app, app.t("desktop.files.failed"), true);
  return show_toast(app, app.t("desktop.files.saved"));
}

AppTask save_picture(const App& app, const ask::SavePicture& wanted) {
  // Key, cache path and client are copied in, so the closure holds no reference to App or to the
  // ask, which is gone once `grant` returns.
  const auto fetch_bytes = [key = wanted.key, file = app.images.cache_file(wanted.key),
                            api = app.client](std::stop_token stop) {
    const auto picture = load_image(key, file, api.until(stop), PictureUse::Saved).picture;
    return picture ? std::optional(picture->bytes()) : std::nullopt;
  };
  return save_file({"", wanted.file_name, "JPEG", {"jpg", "jpeg"}}, fetch_bytes).map<Message>([](SaveResult result) {
    return ImageSaved{result};
  });
}

// There is one toast, so it shows the first title alone, while the system gets a notice for each.
// Three notices with the window out of focus give one toast and three system notices; in focus,
// just the toast.
AppTask notify(App& app, const std::vector<Notice>& notices) {
  if (notices.empty()) return {};
  AppTask tasks = show_toast(app, notices.front().title);
  if (app.preferences.desktop_notifications && !app.focused)
    for (const auto& notice : notices) tasks += system_notice::show_task(notice.title, notice.text);
  return tasks;
}

// The wish is applied to a copy. The start with Windows is set first, because a failure there
// drops the whole copy: neither the preferences in use nor the kept file then claim what the
// system refused.
AppTask prefer(App& app, const ask::Prefer& wish) {
  auto changed = app.preferences;
  wish.change(changed);
  if (changed.start_with_windows != app.preferences.start_with_windows &&
      !set_start_with_windows(changed.start_with_windows))
    return show_toast(app, app.t("settings.tray.startFailed"), true);
  if (changed.language != app.preferences.language) app.t = Translations(zr_core::parse_language(changed.language));
  app.preferences = std::move(changed);
  keep_preferences(app);
  return {};
}

}  // namespace

AppTask grant(App& app, Ask asked) {
  return match(
      std::move(asked), [&](ask::SignOut&& out) { return sign_out(app, !out.chosen); },
      [&](ask::SignOutChosen&&) {
        // A sign-out the user chose can be held back by the sections, which ask first.
        // `ask::SignOut` takes no such detour.
        const bool asking = app.signed_in && sections::holds_back_sign_out(*app.signed_in->sections);
        // The leave dialog is asked in sight, not under the drawer of a narrow window.
        if (asking) app.signed_in->drawer_open = false;
        return asking ? AppTask{} : sign_out(app);
      },
      [&](ask::Quit&&) { return quit(); },
      [&](ask::Go&& go) { return app.signed_in ? run_command(app, go.command) : AppTask{}; },
      [&](ask::Toast&& toast) { return show_toast(app, std::move(toast.text), toast.is_error); },
      [&](ask::Failed&& failed) {
        // An unauthorized answer ends the sign-in instead of being told as an error.
        return failed.error == ApiErrorClass::Unauthorized ? sign_out(app, true)
                                                           : show_toast(app, failure_text(app.t, failed.error), true);
      },
      [&](ask::FileSaved&& saved) { return tell_saved(app, saved.result); },
      [&](ask::Queued&&) { return app.signed_in ? offline_queued(app) : AppTask{}; },
      [&](ask::Copy&& copy) {
        return show_toast(app, app.t("products.copied")) + zr_gui::write_clipboard(std::move(copy.text));
      },
      [&](ask::Pictures&& wanted) { return app.images.request(wanted.keys, app.client).map<Message>(); },
      [&](ask::SavePicture&& wanted) { return save_picture(app, wanted); },
      [&](ask::OpenLink&& link) { return browser::open_link(link.url), AppTask{}; },
      [&](ask::Notify&& told) { return notify(app, told.notices); },
      [&](ask::Prefer&& wish) { return prefer(app, wish); });
}

// An ask may sign the user out while others still follow it, which is why `Go` and `Queued` look
// at `signed_in` when their turn comes.
AppTask grant_all(App& app, std::vector<Ask> asks) {
  AppTask tasks;
  for (auto& asked : asks) tasks += grant(app, std::move(asked));
  return tasks;
}

// Needs a signed-in user. The token is read before the asks are granted, since one of them may end
// the sign-in; the task's messages still carry the sign-in they came from.
AppTask follow(App& app, sections::Outcome outcome) {
  const auto for_this_sign_in = [sign_in = app.signed_in->token](sections::SectionMessage message) {
    return ForSection{sign_in, std::move(message)};
  };
  return std::move(outcome.task).map<Message>(for_this_sign_in) + grant_all(app, std::move(outcome.asks));
}

// A new toast replaces the one in sight, whose timer still runs. If A is shown at 0 s and B at 2
// s, A's timer ends at 3 s, finds B's token and leaves it; B goes at 5 s.
AppTask show_toast(App& app, std::string text, bool is_error) {
  app.toast = {std::move(text), is_error, zr_gui::new_token()};
  return AppTask::delay(std::chrono::seconds(3), ToastExpired{app.toast->token});
}

// No timer is started: it stays until a `ToastClosed` with its token, or until another takes its
// place.
void show_lasting_toast(App& app, std::string text) {
  app.lasting_toast = {std::move(text), true, zr_gui::new_token()};
}

// The flag is cleared before anything can return, so a `KeepPreferences` still on its way finds
// nothing left to do. A failed write is only logged, and the preferences stay in effect.
void keep_preferences(App& app) {
  app.preferences_unkept = false;
  if (!app.folders) return;
  if (const auto kept =
          zr_session::json_file::save_preferences(zr_session::paths::preferences_json(*app.folders), app.preferences);
      !kept)
    zr_base::log::warn(log_target, "the preferences were not kept", {{"error", kept.error()}});
}

// Only the first call queues a message. Later ones rely on it, as the write takes the preferences
// as they are by then.
AppTask keep_preferences_soon(App& app) {
  if (std::exchange(app.preferences_unkept, true)) return {};
  return AppTask::after_first_frame(KeepPreferences{});
}

bool set_start_with_windows(bool on) {
  const auto set = autostart::set_start_with_windows(on);
  if (!set) zr_base::log::warn(log_target, "the start with Windows was not set", {{"error", set.error()}});
  return set.has_value();
}

}  // namespace zr_desktop::app
