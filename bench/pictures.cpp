// The memory that pictures of extreme shape cost where the screens show them, in a window 1,600 px wide: four that
// cannot be shown sensibly and one narrow one that can.
#include <benchmark/benchmark.h>

#include <fstream>

#include "budget.h"
#include "support/picture_ways.h"
#include "support/pictures.h"
#include "support/stage.h"
#include "zr_ui/kit.h"

namespace {

using namespace zr_bench;
using namespace zr_ui;
using namespace zr_ui::kit;
using zr_gui::testing::Driver;
using zr_test::Stage;

constexpr double budget_mb = 150;
constexpr float window_width = 1600;

double resident_mb(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field)) return std::stod(line.substr(line.find(':') + 1)) / 1024;
  return 0;
}

/// Every way the screens show a picture, one under the other.
Element every_way(const zr_gui::Picture& shown) {
  Elements ways;
  for (const auto way : zr_test::picture_ways) ways.push_back(zr_test::showing_picture(way, shown));
  return scroll(column(std::move(ways)).spacing(16).width(fill)).height(fill);
}

void extreme_shapes(benchmark::State& state) {
  std::vector<zr_gui::Picture> shapes;
  for (const auto& [width, height, shown] : zr_test::extreme_picture_shapes)
    shapes.push_back(*zr_gui::Picture::from_bytes(*zr_gui::reencode_picture(
        zr_test::bitmap(width, height, 0xff0000), {.format = zr_gui::Encoding::Format::Png})));
  std::size_t shape = 0;
  Stage::Script script{.view = [&](const auto&) { return every_way(shapes[shape]); },
                       .theme = theme_of(Palette::Light)};
  // The floor: the window with nothing in it yet.
  const auto blank = zr_gui::Picture::from_bytes(zr_test::bitmap(1, 1, 0xffffff));
  shapes.push_back(*blank);
  shape = shapes.size() - 1;
  Driver ui({.size = {window_width, 1000}, .font_families = {"Segoe UI", "Open Sans"}}, Stage::playing(script));
  ui.wait_until([&] { return !ui.working(); });
  const double floor = resident_mb("VmRSS:");
  std::ofstream("/proc/self/clear_refs") << "5";
  for (auto _ : state) {
    for (shape = 0; shape + 1 < shapes.size(); ++shape) {
      ui.resize({window_width, 1000 + static_cast<float>(shape)});
      ui.wait_until([&] { return !ui.working(); });
      ui.wheel({window_width / 2, 500}, 3000);
      ui.wait_until([&] { return !ui.working(); });
    }
  }
  const double peak = resident_mb("VmHWM:");
  state.counters["floor_mb"] = floor;
  state.counters["peak_mb"] = peak;
  summarise({"peak resident memory, pictures of extreme shape at 1,600 px", fmt::format("{:.0f} MB", peak),
             fmt::format("{:.0f} MB", floor), fmt::format("{:.0f} MB", budget_mb), peak <= budget_mb});
}

BENCHMARK(extreme_shapes)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
