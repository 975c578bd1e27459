// The frames of the whole application while its first pull fills the store with the stand-in's large data set.

#include <thread>

#include "bare_list.h"
#include "signed_in.h"
#include "support/backoffice.h"
#include "support/files.h"
#include "zr_desktop/app/app.h"
#include "zr_gui/testing/driver.h"

namespace {

using namespace zr_bench;

constexpr auto list = "products-list";

/// Frames at 60 Hz, each a turn of the wheel to and fro, for as long as the condition holds.
std::vector<double> frames_while(zr_gui::testing::Driver& ui, const std::function<bool()>& condition) {
  const auto period = std::chrono::duration<double, std::milli>(frame_budget_ms);
  std::vector<double> times;
  for (auto next = std::chrono::steady_clock::now(); condition(); std::this_thread::sleep_until(next)) {
    next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
    const int way = times.size() % 2 == 0 ? 1 : -1;
    times.push_back(milliseconds_of([&] { ui.wheel(list, static_cast<float>(way * pixels_per_frame)); }));
  }
  return times;
}

/// The program starts signed in, so that its first pass pulls everything, and the catalogue is shown meanwhile. Its
/// floor is the same frames once the pull is done.
void scroll_while_pulling(benchmark::State& state) {
  for (auto _ : state) {
    const zr_test::BackOffice office({.large = true});
    const zr_test::TempDir home;
    const auto flags = signed_in(office, home.path());
    const auto started_at = std::chrono::steady_clock::now();
    zr_gui::testing::Driver ui(zr_desktop::app::window_settings(false),
                               [&] { return zr_desktop::app::make_program(flags); });
    ui.auto_settle = false;
    ui.key("Ctrl+3");
    ui.wait_for(list);
    const auto pulling = frames_while(ui, [&] { return ui.working(); });
    if (pulling.empty()) return state.SkipWithError("the pull ended before the catalogue was shown");
    state.counters["pull_s"] = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_at).count();
    if (office.received({"orders.syncPull", "prices"}).empty()) return state.SkipWithError("no prices were pulled");
    const auto after = frames_while(ui, [&, left = frames]() mutable { return left-- > 0; });

    const double slowest = state.counters["slowest_ms"] = std::ranges::max(pulling);
    const double floor = state.counters["floor_ms"] = std::ranges::max(after);
    const auto missed = std::ranges::count_if(pulling, [](double time) { return time > frame_budget_ms; });
    state.counters["frames"] = static_cast<double>(pulling.size());
    state.counters["missed"] = static_cast<double>(missed);
    summarise({fmt::format("first pull: slowest of {} frames, {} missed", pulling.size(), missed),
               milliseconds(slowest), milliseconds(floor), milliseconds(frame_budget_ms), missed == 0});
  }
}

BENCHMARK(scroll_while_pulling)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
