/*
 * Works a pocket calculator as a function from one state and a key to the next state, with nothing
 * kept between calls. The number being typed stays as text in `display` and is parsed when a key
 * needs its value. Operations run from left to right without precedence, so 2 + 3 × 4 = gives 20.
 * A result that is not finite goes through `failed`, which keeps the display, drops the pending
 * operation and sets `error`.
 */
#include "zr_core/calculator.h"

#include <cmath>

#include <fmt/format.h>

#include "zr_base/text.h"
#include "zr_core/format/decimal.h"

namespace zr_core::calculator {
namespace {

namespace text = zr_base::text;
using State = CalculatorState;

constexpr std::size_t max_digits = 12;

constexpr int shown_significant_digits = 15;

// The early return for zero also drops the sign of -0. From 1e-6 to below 1e21 in size a number is
// written plainly; outside that range it keeps its exponent, less the padding zero: "5e-07" gives
// "5e-7".
std::string display_text(double value) {
  value = format::decimal::round_to(value, 8);
  // A double holds 15 decimal digits faithfully; beyond them the display would show binary noise
  // (55172,65 × 2603 = 143614407,95000002).
  value = text::parse_float(fmt::format("{:.{}g}", value, shown_significant_digits)).value_or(value);
  if (value == 0) return "0";
  const bool plain = std::abs(value) >= 1e-6 && std::abs(value) < 1e21;
  const std::string number =
      plain ? format::decimal::plain_text(value) : text::replace_all(fmt::to_string(value), "e-0", "e-");
  return text::replace_all(number, ".", ",");
}

// A display that cannot be parsed gives NAN, which the callers' `isfinite` checks turn into the
// error state.
double display_value(const State& state) {
  return text::parse_float(text::replace_all(state.display, ",", ".")).value_or(NAN);
}

double result_of(const State& state) {
  const double left = state.pending->accumulator, right = display_value(state);
  switch (state.pending->operation) {
    case '+': return left + right;
    case '-': return left - right;
    case '*': return left * right;
    default: return right == 0 ? NAN : left / right;
  }
}

State failed(State state) { return {.display = std::move(state.display), .error = true}; }

State enter(State state, char key) {
  if (state.error) state = {};
  if (std::exchange(state.fresh, false)) state.display = "0";
  // A second comma is ignored, and so is a thirteenth digit; the sign and the comma do not count
  // as digits.
  if (key == ',' ? text::contains(state.display, ",") : text::ascii_digits(state.display).size() >= max_digits)
    return state;
  if (state.display == "0" && key != ',') state.display.clear();
  state.display += key;
  return state;
}

State operate(State state, char operation) {
  // While `fresh` is set no second number has been entered, so 2 + × just swaps the operator.
  const bool computes = state.pending && !state.fresh;
  const double value = computes ? result_of(state) : display_value(state);
  if (!std::isfinite(value)) return failed(state);
  return {State::Pending{value, operation}, computes ? display_text(value) : state.display};
}

State finish(State state) {
  if (!state.pending) return state;
  // After 5 + the display still holds 5, so = gives 10.
  const double result = result_of(state);
  return std::isfinite(result) ? State{.display = display_text(result)} : failed(state);
}

State percent(State state) {
  const double value = display_value(state) / 100;
  // `fresh` is off so that a following operator computes with this value: 200 + 10 % + gives
  // 200,1.
  return std::isfinite(value) ? State{state.pending, display_text(value), false} : failed(state);
}

State erase(State state) {
  if (state.fresh) return state;
  state.display.pop_back();
  if (state.display.empty() || state.display == "-") state.display = "0";
  return state;
}

State change_sign(State state) {
  if (state.display != "0")
    state.display = state.display.starts_with('-') ? state.display.substr(1) : "-" + state.display;
  return state;
}

}  // namespace

State press(State state, char key) {
  if (text::is_ascii_digit(key) || key == ',') return enter(state, key);
  // Digits and the comma must be taken before this, since `enter` itself leaves the error state.
  // 'C', '%' and '<' clear an error too, and the other keys leave it standing.
  if (key == 'C' || (state.error && (key == '%' || key == '<'))) return {};
  if (state.error) return state;
  switch (key) {
    case '+':
    case '-':
    case '*':
    case '/': return operate(state, key);
    case '=': return finish(state);
    case '%': return percent(state);
    case '<': return erase(state);
    case 's': return change_sign(state);
    default: return state;
  }
}

std::string pending_text(const State& state) {
  if (!state.pending) return "";
  const char operation = state.pending->operation;
  return display_text(state.pending->accumulator) + (operation == '+'   ? " +"
                                                     : operation == '-' ? " −"
                                                     : operation == '*' ? " ×"
                                                                        : " ÷");
}

}  // namespace zr_core::calculator
