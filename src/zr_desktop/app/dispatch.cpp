/*
 * Hands each message to the code that acts on it and returns the task that follows. `dispatch`
 * sorts by the outer kind, and what needs a signed-in user goes on to `signed_in_update`, which
 * drops it when there is none. Answers can come late, so sign-ins and toasts carry tokens, and a
 * message whose token no longer fits changes nothing.
 */
#include "zr_base/log.h"
#include "zr_desktop/app/shell.h"
#include "zr_desktop/monitoring.h"
#include "zr_desktop/tray.h"
#include "zr_gui/program.h"
#include "zr_session/json_file.h"

namespace zr_desktop::app {
namespace {

AppTask signed_in_update(App& app, SignedInMessage message) {
  // A message sent before the sign-out may arrive after it.
  if (!app.signed_in) return {};
  SignedIn& window = *app.signed_in;
  return match(
      std::move(message),
      [&](ForSection&& sent) {
        // Someone may sign out and in again while a section's request is under way. Its answer
        // then carries the earlier token and must not reach the new user's sections.
        return sent.sign_in == window.token ? follow(app, sent.message.deliver(*window.sections, app.env()))
                                            : AppTask{};
      },
      [&](AccountLoaded&& loaded) { return take_account(app, std::move(loaded)); },
      [&](NavDrawer&& drawer) {
        window.drawer_open = drawer.open;
        // The menu opens on where the user is, as a list opens on its choice: it has no field or heading to land on.
        return drawer.open ? AppTask(zr_gui::focus(nav_item_id(window.section))) : AppTask{};
      },
      [&](SyncNow&&) { return start_sync_pass(app); }, [&](RetryStore&&) { return retry_store(app); },
      [&](PassDone&& done) { return finish_sync_pass(app, std::move(done)); },
      [&](Shortcut shortcut) { return on_key(app, shortcut); },
      [&](zr_gui::FileDrag&& drag) { return on_file_drag(app, drag); });
}

// Without an answer, the environment and the settings stay as they were. With one, they take
// effect before the write, so a failed write costs only the kept copy.
AppTask take_monitoring(App& app, const std::optional<zr_api::MonitoringConfig>& config) {
  if (!config) return {};
  app.environment = config->environment;
  monitoring::apply_settings(*config);
  if (!app.folders) return {};
  if (const auto kept =
          zr_session::json_file::save_monitoring_config(zr_session::paths::monitoring_json(*app.folders), *config);
      !kept)
    zr_base::log::warn(log_target, "the monitoring answer was not kept", {{"error", kept.error()}});
  return {};
}

// Once the update is being installed the app quits, and the outcome is dropped with its asks.
AppTask offer_update(App& app, update_offer::Message message) {
  auto [outcome, installing] = update_offer::update(app.update, std::move(message), app.client, app.t);
  return installing ? quit() : follow(app, std::move(outcome));
}

// The toast may have been replaced since this timer was started; only the one it was started for
// is taken away.
AppTask expire_toast(App& app, Token token) {
  if (app.toast && app.toast->token == token) app.toast.reset();
  return {};
}

}  // namespace

AppTask dispatch(App& app, Message message) {
  return match(
      std::move(message), [&](SignedInMessage&& inner) { return signed_in_update(app, std::move(inner)); },
      [&](SystemMessage&& inner) { return system_update(app, std::move(inner)); },
      [&](Ask&& asked) { return grant(app, std::move(asked)); },
      [&](screens::auth::Message&& inner) { return signed_out_update(app, std::move(inner)); },
      [&](update_offer::Message&& inner) { return offer_update(app, std::move(inner)); },
      [&](zr_ui::components::WindowMessage&& inner) { return window_update(app, std::move(inner)); },
      [&](ImageLoaded&& loaded) { return app.images.update(std::move(loaded), app.client).map<Message>(); },
      [&](MonitoringLoaded&& loaded) { return take_monitoring(app, loaded.config); },
      [&](ToastExpired&& expired) { return expire_toast(app, expired.token); },
      [&](ToastClosed&& closed) {
        // Matched by token as well, so that closing a toast already replaced does not close its
        // successor.
        if (app.lasting_toast && app.lasting_toast->token == closed.token) app.lasting_toast.reset();
        return AppTask{};
      },
      [&](ImageSaved&& saved) {
        // A picture saved, or not asked for after all, is in sight in the folder the user chose: only a failure is
        // told.
        return saved.result == SaveResult::Failed ? show_toast(app, app.t("products.image.failed"), true) : AppTask{};
      },
      [&](TourTick&&) { return tour_tick(app); }, [&](Frame&& frame) { return tour_frame(app, frame.drawn_at); },
      [&](SessionRead&& read) { return session_read(app, std::move(read)); },
      [&](StoreOpened&& opened) { return store_opened(app, std::move(opened)); },
      [&](KeepPreferences&&) {
        // Another change may have written the preferences since this was queued, which clears the
        // flag and makes a second write needless.
        if (app.preferences_unkept) keep_preferences(app);
        return AppTask{};
      },
      [&](AskTray&&) {
        app.has_tray = tray::can_be_made();
        return AppTask{};
      },
      [&](StoreChecked&& checked) { return store_checked(app, std::move(checked)); },
      [&](SessionChanged&& changed) { return session_changed(app, std::move(changed)); });
}

}  // namespace zr_desktop::app
