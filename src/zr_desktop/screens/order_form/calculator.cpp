#include <algorithm>
#include <array>
#include <cmath>

#include "zr_base/text.h"
#include "zr_desktop/screens/order_form/update.h"
#include "zr_desktop/screens/order_form/view.h"

namespace zr_desktop::screens::order_form {
namespace {

using zr_core::calculator::CalculatorState;

constexpr Style digit = style::bordered_button(color::surface, color::text, color::border);
constexpr Style operation = style::bordered_button(color::strong, color::on_strong, color::strong);
constexpr Style function = style::bordered_button(color::muted, color::text, color::muted);

constexpr char erase = '<';

struct KeyCap {
  Text label;
  char key;
  const Style& look;
  /// What a screen reader says in place of a sign; a digit is read as it is.
  Text name_key = {};
};

constexpr std::array<KeyCap, 20> key_grid{{
    {"C", 'C', function, "calculator.keys.clear"},
    {"⌫", erase, function, "calculator.backspace"},
    {"%", '%', function, "calculator.keys.percent"},
    {"÷", '/', operation, "calculator.keys.divide"},
    {"7", '7', digit},
    {"8", '8', digit},
    {"9", '9', digit},
    {"×", '*', operation, "calculator.keys.multiply"},
    {"4", '4', digit},
    {"5", '5', digit},
    {"6", '6', digit},
    {"−", '-', operation, "calculator.keys.subtract"},
    {"1", '1', digit},
    {"2", '2', digit},
    {"3", '3', digit},
    {"+", '+', operation, "calculator.keys.add"},
    {"±", 's', function, "calculator.keys.sign"},
    {"0", '0', digit},
    {",", ',', digit, "calculator.keys.comma"},
    {"=", '=', operation, "calculator.keys.equals"},
}};

constexpr float key_height = 56, least_key_height = 36, key_gap = 8, rows_of_keys = key_grid.size() / 4;

/// It never holds the focus, or Enter would press it again instead of giving the result.
Element key_button(const KeyCap& cap, float height, const Translations& t, const Send<Message>& send) {
  return button(cap.key == erase ? icon(Icon::Backspace, 22, color::text) : text(cap.label).size(20).medium())
      .width(fill)
      .height(height)
      .style(cap.look)
      .label(cap.name_key.empty() ? std::string(cap.label) : t(cap.name_key))
      .skip_focus()
      .on_press(send(CalculatorKey{cap.key}));
}

Element display(const CalculatorState& state, const Translations& t) {
  const std::string shown = state.error ? t("calculator.error") : state.display;
  const std::size_t length = zr_base::text::char_count(shown);
  const float size = length < 12 ? 36 : length < 15 ? 30 : 24;
  Element value =
      heading(shown, size).width(fill).height(48).align_x(Align::End).center_y().one_line().id("calculator-display");
  // The keys never hold the focus, so a result is said as it appears, by an alert of its own that comes with it: a
  // screen reader keeps the role that it first read of the display. The digits are heard as they are typed.
  if (state.error || (!state.pending && state.fresh && state.display != "0"))
    value = container(std::move(value)).width(fill).role(Role::Alert).id("calculator-result");
  return column({muted(zr_core::calculator::pending_text(state)).width(fill).height(20).align_x(Align::End), value})
      .spacing(2)
      .padding(12, 16)
      .background(color::muted, 12);
}

std::optional<Message> typed_key(std::string_view typed) {
  if (typed.empty()) return std::nullopt;
  switch (const char key = typed.front()) {
    case '.': return CalculatorKey{','};
    case 'c': return CalculatorKey{'C'};
    case 'x':
    case 'X': return CalculatorKey{'*'};
    default:
      if (Text("0123456789%*+-/=,C").find(key) == Text::npos) return std::nullopt;
      return CalculatorKey{key};
  }
}

}  // namespace

void update_calculator(OrderForm& form, CalculatorMessage message) {
  auto& calculator = form.calculator;
  match(
      message, [&](OpenCalculator) { calculator.emplace(); },
      [&](CalculatorKey pressed) {
        if (calculator) calculator = zr_core::calculator::press(std::move(*calculator), pressed.key);
      },
      [&](CloseCalculator) { calculator.reset(); });
}

std::optional<Message> calculator_key(const KeyPress& press) {
  switch (press.key) {
    case Key::Enter: return CalculatorKey{'='};
    case Key::Backspace: return CalculatorKey{erase};
    case Key::Delete: return CalculatorKey{'C'};
    case Key::Escape: return CloseCalculator{};
    default: return typed_key(press.text);
  }
}

namespace {

struct Keyed {
  ViewContext ctx;
  Send<Message> send;
};

/// The keys' height that a body of this height holds, the display above or beside them.
float keys_fitting(float body_height, float above) {
  const float gaps = key_gap * (rows_of_keys - 1);
  return std::floor(std::clamp((body_height - above - gaps) / rows_of_keys, least_key_height, key_height));
}

/// Where the window is too short for the display above the keys, as at twice the scale, it stands beside them in a
/// wider panel, and the keys grow no shorter than they must: the dialog shows whole, not two rows of keys and a scroll.
Element fitted_dialog(const CalculatorState& state, const Keyed& keyed, Size room) {
  const ViewContext& ctx = keyed.ctx;
  constexpr float display_gap = 12;
  Modal wanted{.title = ctx.t("calculator.title"),
               .close = keyed.send(CloseCalculator{}),
               .size = DialogSize::Narrow,
               .padding = 16};
  const Element shown = display(state, ctx.t);
  const float body = body_room(wanted, room),
              above = measured(shown, static_cast<float>(DialogSize::Narrow)).height + display_gap;
  float height = keys_fitting(body, above);
  const bool beside = height < key_height && room.width >= static_cast<float>(DialogSize::Medium) + 32;
  if (beside) height = keys_fitting(body, 0);
  Elements keys;
  for (const KeyCap& cap : key_grid) keys.push_back(key_button(cap, height, ctx.t, keyed.send));
  Element grid_of_keys = grid(std::move(keys), 4, key_gap);
  if (beside) {
    wanted.size = DialogSize::Medium;
    wanted.body = row({Element(shown).width(portion(2)), grid_of_keys.width(portion(3))}).spacing(display_gap);
  } else {
    wanted.body = column({shown, grid_of_keys}).spacing(display_gap);
  }
  return dialog(ctx, std::move(wanted));
}

}  // namespace

Element calculator_dialog(const CalculatorState& state, const ViewContext& ctx, const Send<Message>& send) {
  return responsive({state, Keyed{ctx, send}, fitted_dialog}).height(fill);
}

}  // namespace zr_desktop::screens::order_form
