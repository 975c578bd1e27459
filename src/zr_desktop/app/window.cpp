/*
 * Answers the messages of the window frame and of the system with changes to the `App` state and
 * with tasks that act on the window. A title press arms `title_drag`, the moves after it decide
 * when the window itself starts to move, and a release disarms it. Close and quit requests meet in
 * one check that can hold the program open, and a second start of the program arrives here as a
 * message too.
 */
#include <cmath>

#include "zr_desktop/app/shell.h"
#include "zr_desktop/monitoring.h"
#include "zr_desktop/system_notice.h"
#include "zr_platform/window_frame.h"

namespace zr_desktop::app {
namespace {

using namespace zr_ui::components::window;
using zr_gui::on_window;
using zr_gui::Window;

/// The window moves only once the pointer has, so that a double click still arrives.
AppTask follow_title(App& app, zr_gui::Point position) {
  // From a first move at (100, 100), one to (102, 102) is about 2.8 away and does nothing, while
  // (103, 103) is about 4.2 away and starts the move.
  constexpr float least_move = 4;
  if (!app.title_drag) return {};
  // The press carries no position, so the first move after it becomes the origin.
  const zr_gui::Point origin = app.title_drag->origin.value_or(position);
  app.title_drag->origin = origin;
  if (std::hypot(position.x - origin.x, position.y - origin.y) < least_move) return {};
  // Disarmed here, so that further moves of the same press return early and do not ask for a
  // second start.
  app.title_drag.reset();
  return on_window(&Window::start_move);
}

/// A registration in progress asks first, in sight, and its leave dialog then ends the program.
AppTask quit_when_nothing_is_lost(App& app) {
  const bool asking = app.signed_in && sections::holds_back_quit(*app.signed_in->sections);
  if (!asking) return quit();
  app.signed_in->drawer_open = false;
  return on_window(&Window::bring_forward);
}

// Hiding needs both a tray and the preference for it; with either one lacking, a close is handled
// as a request to quit.
AppTask close_requested(App& app) {
  if (!app.has_tray || !app.preferences.close_to_tray) return quit_when_nothing_is_lost(app);
  AppTask hide = on_window(&Window::hide_away);
  // `exchange` sets the flag and returns its old value, so the notice is shown, and the
  // preferences kept for it, on the first hide alone.
  if (std::exchange(app.preferences.told_tray, true)) return hide;
  keep_preferences(app);
  return std::move(hide) +
         system_notice::show_task(app.t("desktop.tray.stillRunningTitle"), app.t("desktop.tray.stillRunning"));
}

// The window comes forward in each case. An invitation is opened only while nobody is signed in;
// otherwise a toast answers it.
AppTask take_second_start(App& app, const instance::InstanceMessage& message) {
  AppTask show = on_window(&Window::bring_forward);
  if (!message.invite_token) return show;
  return std::move(show) + (app.signed_in ? show_toast(app, app.t("desktop.instance.inviteSignedIn"))
                                          : signed_out_update(app, screens::auth::OpenInvite{message.invite_token}));
}

}  // namespace

AppTask quit() { return on_window(&Window::end_program); }

AppTask window_update(App& app, zr_ui::components::WindowMessage message) {
  return match(
      message, [&](TitlePressed) { return app.title_drag.emplace(), AppTask{}; },
      [&](TitleReleased) { return app.title_drag.reset(), AppTask{}; },
      [&](TitleMoved moved) { return follow_title(app, moved.position); },
      [&](TitleRightPressed) -> AppTask {
        return on_window([](Window& window) { zr_platform::show_system_menu(window.native_handle()); });
      },
      [&](Minimize) -> AppTask { return on_window(&Window::minimize); },
      [&](ToggleMaximize) -> AppTask { return app.title_drag.reset(), on_window(&Window::toggle_maximized); },
      [&](Close) { return close_requested(app); },
      [&](Resize resize) -> AppTask {
        return on_window([resize](Window& window) { window.start_resize(resize.edge); });
      },
      [&](RefreshMaximized) {
        // The answer comes back as a `MaximizedIs` message, whose handler stores it in
        // `app.maximized`.
        return zr_gui::ask_window<Message>([](const Window& window) { return MaximizedIs{window.maximized()}; });
      },
      [&](MaximizedIs answer) { return app.maximized = answer.maximized, AppTask{}; });
}

AppTask system_update(App& app, SystemMessage message) {
  return match(
      message, [&](SystemTheme theme) { return app.system_is_dark = theme.is_dark, AppTask{}; },
      [&](WindowFocused window) { return app.focused = window.focused, AppTask{}; },
      [&](ShowWindow) -> AppTask { return on_window(&Window::bring_forward); },
      [&](Quit) { return quit_when_nothing_is_lost(app); },
      [&](const zr_gui::Renderer& renderer) {
        return monitoring::note_graphics(renderer.backend, renderer.adapter), AppTask{};
      },
      [&](const instance::InstanceMessage& started) { return take_second_start(app, started); });
}

}  // namespace zr_desktop::app
