#include "zr_desktop/app/app.h"

#include "zr_api/releases.h"
#include "zr_base/embedded.h"
#include "zr_base/log.h"
#include "zr_desktop/app/shell.h"
#include "zr_desktop/build_settings.h"
#include "zr_desktop/perf.h"
#include "zr_desktop/print.h"
#include "zr_desktop/system_notice.h"
#include "zr_desktop/tray.h"
#include "zr_offline/drafts/drafts.h"
#include "zr_offline/store.h"
#include "zr_platform/window_frame.h"
#include "zr_session/paths.h"
#include "zr_ui/palette.h"

namespace zr_desktop::app {

zr_base::EmbeddedFiles embedded_images();

namespace {

using namespace std::chrono_literals;
using zr_gui::Subscriptions;
namespace window = zr_ui::components::window;

std::string_view icon_png() { return zr_base::embedded_bytes(embedded_images(), "icon.png"); }

App app_from(const StartFlags& flags) {
  const auto icon = zr_gui::Picture::from_bytes(std::string(icon_png()));
  if (!icon) zr_base::log::warn("corvanta_derara", "the window icon does not load");
  return {.client = flags.client,
          .vault = flags.vault,
          .session_keeper = std::make_shared<zr_session::vault::SessionKeeper>(flags.vault),
          .folders = flags.folders,
          .preferences = flags.preferences,
          .t = Translations(zr_core::parse_language(flags.preferences.language)),
          .environment = flags.monitoring.environment,
          .images = Images(flags.folders ? std::optional(flags.folders->cache / "images") : std::nullopt),
          .update = {flags.release_key},
          .icon = icon,
          .desktop_integration = flags.desktop_integration,
          // A window that starts hidden needs to know at once; a shown one asks once its first frame is drawn.
          .has_tray = flags.desktop_integration && icon && flags.start_hidden && tray::can_be_made(),
          .tour = flags.tour ? std::optional(TourRun{*flags.tour}) : std::nullopt,
          .auth = screens::auth::AuthScreens(flags.preferences.remembered),
          // A window that was never shown is never told that it lost the focus.
          .focused = !flags.start_hidden};
}

AppTask load_monitoring(const App& app) {
  return AppTask::work(
      [api = app.client](std::stop_token stop) {
        const auto config = zr_api::get_monitoring(api.until(stop));
        if (!config)
          zr_base::log::info(log_target, "the monitoring answer did not arrive; keeping the last one",
                             {{"error", config.error().text}});
        return MonitoringLoaded{config ? std::optional(*config) : std::nullopt};
      },
      [] { return MonitoringLoaded{}; });
}

AppTask note_version(App& app) {
  const auto previous = std::exchange(app.preferences.last_version, build_settings::version);
  AppTask kept = previous != app.preferences.last_version ? keep_preferences_soon(app) : AppTask{};
  if (!previous || !updater::is_newer(build_settings::version, *previous)) return kept;
  return std::move(kept) + show_toast(app, app.t("desktop.update.updated", {{"version", build_settings::version}}));
}

AppTask ask_the_window() {
  using zr_gui::Window;
  const auto ask_renderer = [](bool) {
    return zr_gui::ask_window<Message>([](const Window& window) { return window.renderer(); });
  };
  return zr_gui::ask_window<Message>([](const Window& window) { return SystemTheme{window.system_is_dark()}; }) +
         AppTask::done(window::RefreshMaximized{}) + Task<bool>::delay(60s, true).then(ask_renderer) +
         zr_gui::on_window([](Window& window) { zr_platform::dress_frameless_window(window.native_handle()); });
}

void subscribe_signed_in(Subscriptions& listeners, const App& app, const Send<Message>& send) {
  const auto to_sections = send_to_sections(app, send);
  for (auto& timer : sections::timers(to_sections)) listeners.timers.push_back(std::move(timer));
  listeners.timers.push_back({"sync", 600s, send(SyncNow{})});
  // Nothing else may call the server while it is away, so a pass looks for it, and pushes what waits once it answers.
  if (app.signed_in->offline.unreachable) listeners.timers.push_back({"reconnect", 10s, send(SyncNow{})});
  // Until the cause of a refused store goes, such as the rights to its folder.
  if (app.signed_in->store_refused) listeners.timers.push_back({"store", 10s, send(RetryStore{})});
  // A change to the drafts goes out within seconds, and only while one waits does a timer wake the window for it.
  if (zr_offline::is_draft_queued(app.signed_in->backend)) listeners.timers.push_back({"drafts", 5s, send(SyncNow{})});
  listeners.file_drag = send.with<zr_gui::FileDrag>();
  listeners.key = sections::calculator_keys(*app.signed_in->sections, to_sections);
  if (listeners.key) return;
  listeners.key = [send](const zr_gui::KeyPress& press) {
    if (const auto shortcut = shortcut_for_key(press)) send.now(*shortcut);
  };
}

void subscribe_signed_out(Subscriptions& listeners, const App& app, const Send<Message>& send) {
  listeners.timers.push_back({"slides", 6s, send(screens::auth::NextSlide{})});
  // Escape goes back from a page opened over the sign-in, as its link back does, as it goes back everywhere else.
  if (app.auth.forgot || app.auth.invite)
    listeners.key = [send](const zr_gui::KeyPress& press) {
      if (shortcut_for_key(press) == Shortcut::Back) send.now(screens::auth::Back{});
    };
}

class Shell final : public zr_gui::Application<Message> {
 public:
  Shell(StartFlags flags, std::optional<KeptSession> kept_session)
      : flags_(std::move(flags)), kept_session_(std::move(kept_session)), app_(app_from(flags_)) {}
  ~Shell() override {
    // Closing the window leaves the order in progress as signing out does: the program did not end unasked.
    if (app_.signed_in) zr_offline::drafts::mark_in_progress_left(app_.signed_in->backend);
    zr_offline::flush_open_stores();
    if (app_.preferences_unkept) keep_preferences(app_);
  }

  AppTask boot() override {
    // An answer that came while the window was made is taken at once, so that the first frame shows its page.
    if (kept_session_ && kept_session_->wait_for(std::chrono::seconds(0)) == std::future_status::ready)
      flags_.session = std::exchange(kept_session_, {})->get();
    AppTask tasks = ask_the_window() + load_monitoring(app_) + AppTask::done(update_offer::Check{});
    // They write files, which the first frame need not wait for.
    if (app_.desktop_integration)
      tasks += zr_gui::in_background(
          [on = app_.preferences.start_with_windows](std::stop_token) { set_start_with_windows(on); });
    if (app_.desktop_integration && app_.folders)
      tasks += zr_gui::in_background(
          [cache = app_.folders->cache](std::stop_token) { system_notice::register_identity(cache, icon_png()); });
    tasks += note_version(app_);
    if (app_.desktop_integration) tasks += zr_gui::in_background([](std::stop_token) { print::remove_printed(); });
    if (flags_.invite)
      tasks += signed_out_update(app_, screens::auth::OpenInvite{flags_.invite});
    else if (kept_session_)
      app_.reading_session = true;
    else
      tasks += flags_.session ? signed_in(app_, *flags_.session, true) : focus_login(app_);
    if (app_.desktop_integration && app_.icon && !flags_.start_hidden) tasks += AppTask::after_first_frame(AskTray{});
    if (app_.tour) tasks += AppTask::done(TourTick{});
    // Nothing else could bring it back.
    if (flags_.start_hidden && !app_.has_tray) tasks += AppTask::done(ShowWindow{});
    return tasks;
  }

  AppTask update(Message message) override {
    if (waits_for_the_session(app_, message)) {
      held_for_the_session_.push_back(std::move(message));
      return {};
    }
    if (waits_for_the_store(app_, message)) {
      waiting_.emplace_back(app_.signed_in->token, std::move(message));
      return {};
    }
    AppTask tasks = dispatch(app_, std::move(message));
    // Whatever answered has come back as a message, so this is the moment to tell that the server is back.
    AppTask started = sync_when_answered(app_);
    if (!app_.reading_session)
      for (auto& held : std::exchange(held_for_the_session_, {})) started += AppTask::done(std::move(held));
    if (!app_.signed_in || !app_.signed_in->opening) started += take_waiting();
    started += drive_tour(app_);
    // What starts here shows, a running pass say, even after a message that changed nothing in sight.
    if (!started.empty()) started += zr_gui::view_changed();
    return std::move(tasks) + std::move(started);
  }

  Element view(Send<Message> send) const override {
    perf::note_view(is_screen_ready(app_));
    perf::note_page(!app_.reading_session);
    return window_view(app_, send);
  }

  Subscriptions subscriptions(Send<Message> send) const override {
    Subscriptions listeners{.timers = {{"update", 6h, send(update_offer::Check{})}},
                            .focused = send.with<WindowFocused>(),
                            .system_is_dark = send.with<SystemTheme>(),
                            .resized = send(window::RefreshMaximized{}),
                            .close_requested = send(window::Close{})};
    if (app_.signed_in)
      subscribe_signed_in(listeners, app_, send);
    else if (!app_.reading_session)
      subscribe_signed_out(listeners, app_, send);
    if (app_.has_tray)
      listeners.tray = {
          *app_.icon,
          std::string(zr_session::paths::product_title),
          {{app_.t("desktop.tray.open"), send(ShowWindow{})}, {}, {app_.t("desktop.tray.quit"), send(Quit{})}}};
    if (app_.reading_session && kept_session_) listeners.streams.push_back(kept_session_answer(*kept_session_, send));
    if (app_.desktop_integration)
      listeners.streams.push_back(
          instance::events_stream(flags_.channel, [send](auto message) { send.now(std::move(message)); }));
    if (perf::wants_frames() || (app_.tour && app_.tour->scrolls_left)) listeners.frame = send.with<Frame>();
    return listeners;
  }

  zr_gui::Theme theme() const override {
    return zr_ui::theme_of(app_.is_dark() ? zr_ui::Palette::Dark : zr_ui::Palette::Light);
  }
  std::string title() const override { return app_.t("brand"); }
  std::string language() const override { return std::string(zr_base::enum_name(app_.t.language())); }

 private:
  /// In their order, for the sign-in that they were meant for.
  AppTask take_waiting() {
    AppTask tasks;
    for (auto& [sign_in, message] : std::exchange(waiting_, {}))
      if (app_.signed_in && app_.signed_in->token == sign_in) tasks += AppTask::done(std::move(message));
    return tasks;
  }

  StartFlags flags_;
  std::optional<KeptSession> kept_session_;
  App app_;
  std::vector<Message> held_for_the_session_;
  std::vector<std::pair<Token, Message>> waiting_;
};

}  // namespace

zr_gui::WindowSettings window_settings(bool start_hidden) {
  return {.name = zr_session::paths::product_title,
          .size = {1280, 820},
          .min_size = {360, 560},
          .visible = !start_hidden,
          .icon = icon_png(),
          .font_families = {"Segoe UI", "Open Sans"}};
}

std::unique_ptr<zr_gui::Program> make_program(StartFlags flags, std::optional<KeptSession> kept_session) {
  return std::make_unique<Shell>(std::move(flags), std::move(kept_session));
}

}  // namespace zr_desktop::app
