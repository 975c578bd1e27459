/*
 * Plays a scripted performance run by driving the shell's own screens. `tour_tick` starts one step
 * and leaves it in `pending`; `drive_tour` sees that it has ended and asks for the next tick 400
 * ms later; `tour_frame` scrolls the orders list a move at a time. They share `App::tour`, which
 * must be set before a tick arrives. After the last step the program quits in a minute.
 */
#include "zr_desktop/app/shell.h"
#include "zr_desktop/perf.h"

namespace zr_desktop::app {
namespace {

using namespace std::chrono_literals;
using enum TourStep;

struct ScriptStep {
  TourStep step;
  Section section = Section::Orders;
};

// A step that names no section takes Orders, so a bare `{Navigate}` goes there. `ExpectOrders`
// must follow such a step, since its scrolling acts on the orders list.
constexpr ScriptStep script[] = {{Navigate, Section::Products},
                                 {Navigate, Section::Customers},
                                 {Navigate},
                                 {ExpectOrders},
                                 {Navigate, Section::Reports},
                                 {Navigate, Section::Settings},
                                 {Navigate, Section::Dashboard},
                                 {Navigate},
                                 {NewOrder},
                                 {WaitHeld},
                                 {Discard}};
// Counts the steps up to and including Dashboard. Index 7, the second `{Navigate}` to Orders,
// begins the part that places an order.
constexpr std::size_t steps_without_order = 7;
constexpr int scroll_moves = 240;

AppTask sign_in(App& app) {
  app.tour->pending = SignIn;
  app.auth.email = app.tour->settings.email;
  app.auth.password = app.tour->settings.password;
  perf::navigate("SignIn");
  return signed_out_update(app, screens::auth::Submit{});
}

AppTask place_order(App& app) {
  // Bounds one call, so that a screen that keeps naming actions cannot hold the loop. What remains
  // is taken up at the next `drive_tour`, as `WaitHeld` is still pending.
  constexpr int most_actions = 60;
  AppTask tasks;
  for (int count = 0; count < most_actions && app.signed_in; ++count) {
    auto action = sections::next_order_action(*app.signed_in->sections);
    if (!action) break;
    if (action->sends_the_order) perf::navigate("Send");
    tasks += follow(app, action->message.deliver(*app.signed_in->sections, app.env()));
  }
  return tasks;
}

bool has_ended(const App& app, TourStep step) {
  // These two steps wait for the order's status, because the screen can be ready before the status
  // has changed.
  if (step != WaitHeld && step != Discard) return is_screen_ready(app);
  return app.signed_in &&
         sections::shown_order_status(*app.signed_in->sections) == (step == WaitHeld ? "held" : "cancelled");
}

}  // namespace

bool is_screen_ready(const App& app) {
  return app.signed_in && sections::is_ready(*app.signed_in->sections, app.signed_in->section);
}

AppTask tour_tick(App& app) {
  if (!app.signed_in) return sign_in(app);
  TourRun& tour = *app.tour;
  if (tour.next_step == (tour.settings.order ? std::size(script) : steps_without_order)) {
    perf::mark_once("idle");
    return AppTask::delay(60s, Quit{});
  }
  const auto [step, section] = script[tour.next_step++];
  tour.pending = step;
  switch (step) {
    case Navigate: return navigate(app, section);
    case ExpectOrders:
      tour.scrolls_left = scroll_moves;
      perf::track_scroll("Orders");
      return {};
    case NewOrder:
      perf::navigate("NewOrder");
      return follow(app, sections::new_order(*app.signed_in->sections, app.env()));
    case Discard: return follow(app, sections::discard_shown_order(*app.signed_in->sections, app.env()));
    default: return {};
  }
}

AppTask tour_frame(App& app, zr_gui::Instant drawn_at) {
  perf::frame_presented(drawn_at);
  if (!app.tour || !app.tour->scrolls_left) return {};
  // With 240 moves, 240 frames scroll by 48 each, and the frame after them ends the tracking.
  if ((*app.tour->scrolls_left)-- > 0) return zr_gui::scroll_by("orders-list", {0, 48});
  app.tour->scrolls_left.reset();
  perf::track_scroll(std::nullopt);
  if (app.signed_in) perf::mark_count("scrolled:Orders", sections::order_row_count(*app.signed_in->sections));
  return {};
}

AppTask drive_tour(App& app) {
  if (!app.tour || !app.tour->pending) return {};
  AppTask tasks = app.tour->pending == WaitHeld ? place_order(app) : AppTask{};
  if (app.tour->scrolls_left || !has_ended(app, *app.tour->pending)) return tasks;
  // Cleared before the delay, or messages arriving within the 400 ms would each ask for another
  // tick.
  app.tour->pending.reset();
  return std::move(tasks) + AppTask::delay(400ms, TourTick{});
}

}  // namespace zr_desktop::app
