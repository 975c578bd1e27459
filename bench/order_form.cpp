// From a key press to the last pixel of its frame in an order of 300 lines: the whole program, its store included.

#include "bare_list.h"
#include "signed_in.h"
#include "support/backoffice.h"
#include "support/fake_desktop.h"
#include "support/files.h"
#include "zr_desktop/app/app.h"
#include "zr_gui/testing/driver.h"

namespace {

using namespace zr_bench;
using zr_gui::testing::Driver;

constexpr int line_count = 300;

/// Its products are given a price and stock, so that none is left out.
std::string long_sheet(zr_test::BackOffice& office) {
  constexpr std::int64_t first_code = 30001;
  zr_test::SheetFilling filling{.tax_id = "11222333000181", .lines = {{zr_test::seeded::mug_at_10, 1}}};
  // The mug is the first line, so this loop adds the other 299, codes 30001 to 30299, and the
  // sheet holds the 300 lines that the confirmation label is later looked up with.
  for (std::int64_t code = first_code; code < first_code + line_count - 1; ++code) {
    office.change_product({.code = code, .price = 12.5, .stock = {{"SADIK", 500}}});
    filling.lines.push_back({code, 2});
  }
  return office.filled_sheet(filling);
}

void type_in_a_long_order(benchmark::State& state) {
  zr_test::BackOffice office({.large = true});
  const zr_test::FakeDesktop desktop;
  const zr_test::TempDir home;
  const zr_desktop::i18n::Translations t;
  // Filling the sheet also changes products in the office, so it is done before the program
  // starts.
  zr_test::write_file(home / "order.xlsx", long_sheet(office));

  // The lambda borrows office and home, which are declared before the driver and so outlive it.
  Driver ui(zr_desktop::app::window_settings(false),
            [&] { return zr_desktop::app::make_program(signed_in(office, home.path())); });
  ui.settle();
  ui.drag_file({zr_gui::FileDrag::Kind::Dropped, home / "order.xlsx"});
  ui.press(t.plural("orders.sheet.confirm", line_count));
  ui.press("payment-type");
  ui.press("À vista (PIX)");
  ui.press("order-next");
  ui.press("order-next");
  ui.fill(t("orders.form.quantity"), "1");
  // Even frames turn the quantity from 1 into 17 and odd ones back into 1, so the text changes in
  // each frame and never grows.
  const double slow =
      measure(state, frame_budget_ms, [&](int frame) { frame % 2 == 0 ? ui.type("7") : ui.key("Backspace"); });
  summarise({fmt::format("key to frame, order of {} lines, p95", line_count), milliseconds(slow),
             milliseconds(bare_list_p95()), milliseconds(frame_budget_ms), slow <= frame_budget_ms});

  // One more key gives 17 only after an even number of frames; after an odd number the field would
  // already hold 17 and then read 177.
  ui.type("7");
  if (ui.find(t("orders.form.quantity")).value != "17") state.SkipWithError("the keys did not reach the line");
}

BENCHMARK(type_in_a_long_order)->Iterations(frames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
