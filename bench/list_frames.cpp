// The work of one frame in a window of the usual size, on the software renderer: from the event to the last pixel.

#include "bare_list.h"
#include "support/stage.h"
#include "zr_ui/kit.h"

namespace {

using namespace zr_bench;
using namespace zr_ui;
using namespace zr_ui::kit;
using zr_gui::testing::Driver;
using zr_test::Stage;

const WindowSettings usual_window{.size = {window_width, window_height}, .font_families = {"Segoe UI", "Open Sans"}};

/// A window around a view, which counts how often it is painted.
struct Shown {
  explicit Shown(std::function<Element(const Stage::Send&)> view)
      : script{.view =
                   [this, view](const auto& send) {
                     return stack({view(send), canvas([this](Canvas&) { ++painted; }).square(1)});
                   },
               .theme = theme_of(Palette::Light)} {}

  void check_painted(benchmark::State& state) const {
    if (painted < state.iterations()) state.SkipWithError("not every frame was painted");
  }

  int painted = 0;
  Stage::Script script;
  Driver ui{usual_window, Stage::playing(script)};
};

void scroll_bare_qt_list(benchmark::State& state) {
  const Shown starts_qt([](auto&) { return space(); });
  for (auto _ : state) state.counters["p95_ms"] = bare_list_p95();
  state.SetLabel("floor");
}

Element order_row(std::size_t index, const Stage::Send& send) {
  const auto [name, place, date, items, total, number, status] = texts_of(index);
  return row({icon_square(Icon::Cart), column({heading(name, 14).one_line(), muted(place, 12)}).width(fill),
              column({text(date), muted(items, 12)}).width(140),
              column({heading(total, 14), muted(number, 12)}).width(140),
              status_badge(BadgeTone::Primary, Icon::Check, status), icon(Icon::ChevronRight, 18, color::muted_text)})
      .spacing(16)
      .center_y()
      .padding(0, 16)
      .style(style::raised_card_button(color::subtle, color::hover))
      .on_press(send([] {}));
}

/// Down to the end and back. Each frame also sends a message, so the view is rebuilt as in a list that pages.
void scroll_windowed_cards(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  Shown shown([count](const Stage::Send& send) {
    const auto build_row = [](const Stage::Send& send, std::size_t index) { return order_row(index, send); };
    return scroll(windowed(count, row_height, {send, build_row}).spacing(row_gap).padding(24))
        .id("list")
        .height(fill)
        .on_scroll([send](Viewport) { send.now([] {}); });
  });
  const int frames_to_end = (static_cast<int>(count) - 10) * (row_height + row_gap) / pixels_per_frame;
  const double slow = measure(state, scroll_budget_ms, [&](int frame) {
    shown.ui.wheel("list", frame / frames_to_end % 2 == 0 ? pixels_per_frame : -pixels_per_frame);
  });
  shown.check_painted(state);
  // The shortest list runs first. A longer one may cost a little more to lay out, but no more than noise.
  static std::optional<double> shortest;
  const bool first = !shortest;
  if (first) shortest = slow;
  summarise(
      {fmt::format("scrolling {} painted cards, p95", count), milliseconds(slow), milliseconds(bare_list_p95()),
       first ? fmt::format("{} ms", scroll_budget_ms) : fmt::format("{} ms, ≈ {:.1f}", scroll_budget_ms, *shortest),
       slow <= scroll_budget_ms && slow <= *shortest * 1.25 + 0.5});
}

Element order_line(std::size_t index, std::string& quantity, const Stage::Send& send) {
  const auto [name, place, date, items, total, number, status] = texts_of(index);
  const auto step = [&](Icon shown) { return icon_button(ButtonVariant::Secondary, shown).on_press(send([] {})); };
  return row({icon_square(Icon::Package),
              column(
                  {heading(name, 14).one_line(), row({muted(place, 12), muted(date, 12), muted(items, 12)}).spacing(8)})
                  .width(fill),
              tag(TagTone::Success, status), step(Icon::Minus),
              text_field("0", quantity).width(96).id(number).on_input(zr_test::kept_in(quantity, send)),
              step(Icon::Plus), column({heading(total, 14), muted(number, 12)}).width(140), step(Icon::Trash)})
      .spacing(12)
      .center_y()
      .padding(12, 16)
      .look(style::card);
}

/// Every line is built and laid out anew for each key: twenty elements and a field, none of them windowed.
void type_among_lines(benchmark::State& state) {
  std::vector<std::string> quantities(static_cast<std::size_t>(state.range(0)), "12");
  Shown shown([&](const Stage::Send& send) {
    Element lines = column().spacing(row_gap).padding(24);
    for (std::size_t index = 0; index < quantities.size(); ++index)
      lines.push(order_line(index, quantities[index], send));
    return scroll(lines).height(fill);
  });
  shown.ui.fill("Pedido 90150", "1");
  const double slow = measure(state, frame_budget_ms,
                              [&](int frame) { frame % 2 == 0 ? shown.ui.type("7") : shown.ui.key("Backspace"); });
  shown.check_painted(state);
  summarise({"key to frame, 300 painted lines, p95", milliseconds(slow), milliseconds(bare_list_p95()),
             milliseconds(frame_budget_ms), slow <= frame_budget_ms});
}

BENCHMARK(scroll_bare_qt_list)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(scroll_windowed_cards)->Arg(50)->Arg(5000)->Iterations(frames)->Unit(benchmark::kMillisecond);
BENCHMARK(type_among_lines)->Arg(300)->Iterations(frames)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
