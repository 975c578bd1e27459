// Scrolls the whole application through its longest lists: 10,000 products, pictures included, 5,000 customers and
// 5,000 orders.

#include <fstream>

#include "bare_list.h"
#include "signed_in.h"
#include "support/backoffice.h"
#include "support/files.h"
#include "zr_desktop/app/app.h"
#include "zr_gui/testing/driver.h"

namespace {

using namespace zr_bench;
using zr_session::ProductsLayout;

constexpr int stops = 100;
constexpr int frames_per_stop = 8;

/// Zero where the system does not tell.
double resident_megabytes() {
  std::ifstream status("/proc/self/status");
  double kilobytes = 0;
  for (std::string word; status >> word;)
    if (word == "VmRSS:") status >> kilobytes;
  return kilobytes / 1024;
}

struct LongList {
  const char* name;
  /// Goes to the section.
  const char* key;
  const char* id;
  /// That asks for its pages.
  const char* procedure;
  /// Between stops, moved twice.
  float page_pixels;
  ProductsLayout layout = ProductsLayout::List;
};

/// At a hundred places down the list, times a few frames of scrolling. Between them it moves on a page at a time.
void scroll_list(benchmark::State& state, LongList list) {
  zr_test::BackOffice office({.large = true});
  // Filling the store has a benchmark of its own.
  office.answer("orders.syncPull", R"({"deltas": [], "serverTime": "2024-01-01T00:00:00Z"})", zr_test::always);
  const zr_test::TempDir home;
  const auto flags = signed_in(office, home.path(), {.products_layout = list.layout});
  zr_gui::testing::Driver ui(zr_desktop::app::window_settings(false),
                             [&] { return zr_desktop::app::make_program(flags); });
  ui.settle();
  ui.key(list.key);

  std::vector<double> times;
  int stop = 0;
  for (auto _ : state) {
    // Found before the frames are timed: the pointer rests over the list while the wheel turns.
    const zr_gui::Point over = ui.find(list.id).rect.center();
    ui.auto_settle = false;
    for (int frame = 0; frame < frames_per_stop; ++frame)
      times.push_back(milliseconds_of([&] { ui.wheel(over, pixels_per_frame); }));
    ui.auto_settle = true;
    ui.settle();
    for (int page = 0; page < 2; ++page) ui.wheel(list.id, list.page_pixels);
    if (++stop % (stops / 4) == 0) state.counters["MB_at_" + std::to_string(stop) + "%"] = resident_megabytes();
  }
  const auto pages = office.received(list.procedure).size();
  state.counters["pages"] = static_cast<double>(pages);
  const double slow = report(state, scroll_budget_ms, std::move(times));
  summarise({fmt::format("scrolling {}, {} pages down, p95", list.name, pages), milliseconds(slow),
             milliseconds(bare_list_p95()), fmt::format("{} ms", scroll_budget_ms), slow <= scroll_budget_ms});
}

BENCHMARK_CAPTURE(scroll_list, products_table,
                  {"the products' table", "Ctrl+3", "products-list", "products.list", 2950, ProductsLayout::List})
    ->Iterations(stops)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scroll_list, products_grid,
                  {"the products' grid", "Ctrl+3", "products-list", "products.list", 3800, ProductsLayout::Grid})
    ->Iterations(stops)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scroll_list, customers, {"the customers", "Ctrl+2", "customers-list", "customers.list", 2000})
    ->Iterations(stops)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(scroll_list, orders, {"the orders", "Ctrl+4", "orders-list", "orders.rows", 2000})
    ->Iterations(stops)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
