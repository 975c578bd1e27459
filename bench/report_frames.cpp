// The work of one frame while the whole application scrolls the longest report, on the software renderer.

#include "bare_list.h"
#include "signed_in.h"
#include "support/backoffice.h"
#include "zr_desktop/app/app.h"
#include "zr_gui/testing/driver.h"

namespace {

using namespace zr_bench;
namespace app = zr_desktop::app;

void scroll_report_of_500_rows(benchmark::State& state) {
  const zr_test::BackOffice office({.large = true});
  const auto flags = signed_in(office);
  const zr_desktop::Translations t;
  zr_gui::testing::Driver ui(app::window_settings(false), [&] { return app::make_program(flags); });
  ui.settle();
  ui.key("Ctrl+5");
  for (const char* key : {"reports.filters.button", "reports.periods.all", "reports.filters.apply"}) ui.press(t(key));
  // Nine presses, for rows = 50 to 450, take the report from 50 rows to 500 at 50 rows a press.
  for (int rows = 50; rows < 500; rows += 50) ui.press(t("reports.builder.loadMore"));
  // A negative turn goes up, so the measured frames start from the top.
  ui.wheel("reports-page", -100'000);

  const std::string at_the_top = ui.screen_text();
  constexpr int frames_to_end = 450;
  // Frames 0 to 449 scroll down and any later ones scroll back up by the same step.
  const double slow = measure(state, scroll_budget_ms, [&](int frame) {
    ui.wheel("reports-page", frame < frames_to_end ? pixels_per_frame : -pixels_per_frame);
  });
  // The run has to end away from the top, because a full way back would show the same text as no
  // scrolling at all.
  if (ui.screen_text() == at_the_top) return state.SkipWithError("the report did not scroll");
  summarise({"scrolling a report of 500 rows, p95", milliseconds(slow), milliseconds(bare_list_p95()),
             fmt::format("{} ms", scroll_budget_ms), slow <= scroll_budget_ms});
}

BENCHMARK(scroll_report_of_500_rows)->Iterations(frames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
