#pragma once

#include <optional>
#include <string>

namespace zr_core::calculator {

/// As it starts, it is cleared.
struct CalculatorState {
  struct Pending {
    double accumulator;
    /// Its key: '+', '-', '*' or '/'.
    char operation;
  };

  std::optional<Pending> pending;
  /// With a decimal comma.
  std::string display = "0";
  /// The next digit starts a new number.
  bool fresh = true;
  bool error = false;
};

/// The keys are the digits, "+-*/%,=", '<' to erase, 'C' to clear and 's' to change the sign.
CalculatorState press(CalculatorState state, char key);
/// The line above the display: "12,5 ×".
std::string pending_text(const CalculatorState& state);

}  // namespace zr_core::calculator
