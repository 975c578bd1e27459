#pragma once

#include <cstdint>
#include <vector>

#include "zr_core/orders.h"

/// The order's money. Every figure that is shown, written or compared goes through the cents rule here:
/// cents(x) = floor(x × 100 + 0.5), taken on the exact decimal value of x, never on its nearest binary fraction. An
/// amount given as a number stands for the decimal digits that it is written with, so 2.675 is 268 cents; a figure made
/// of amounts (a line, a sum) is worked out exactly from those digits, so 1 × 25.50 at 5 % is 24.225 and gives 2423.
namespace zr_core::order_money {

using Cents = std::int64_t;

Cents cents(double amount);
/// The nearest number to the whole cents, as amounts are written: 2423 is 24.23.
double reais(Cents cents);

/// An exact sum of amounts of the form quantity × price × (1 − discount). Quantities keep three decimals, prices and
/// discounts six, which is more than any of them carries.
class ExactSum {
 public:
  void add(double quantity, double price, double discount = 0);
  Cents cents() const;

 private:
  __int128 value_ = 0;
};

/// quantity × unit price × (1 − discount).
Cents line_total(const Line& line);

struct Totals {
  /// Before the discounts.
  Cents gross = 0;
  /// The gross less the total, so that the three figures add up as shown.
  Cents discount = 0;
  /// The lines after their discounts, added up exactly and then rounded once.
  Cents total = 0;

  bool operator==(const Totals&) const = default;
};

Totals totals(const std::vector<Line>& lines);
std::uint64_t units(const std::vector<Line>& lines);

/// A minimum that means something: finite and above zero.
bool is_minimum(double minimum);
/// What the total lacks to reach the minimum, in whole cents: a total that rounds to the minimum's cent reaches it.
Cents missing_to_minimum(Cents total, double minimum);

}  // namespace zr_core::order_money
