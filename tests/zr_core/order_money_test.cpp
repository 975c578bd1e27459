/*
 * Checks the arithmetic of an order in whole cents and the reading of typed quantities. Lines are
 * rounded one by one for display, whereas the totals add the exact figures and round the sum once,
 * so the two may differ by a cent. The last test covers the way in: read_quantity takes the whole
 * units of a typed text and tells whether something was cut off.
 */
#include <cmath>

#include <gmock/gmock.h>

#include "zr_core/format.h"
#include "zr_core/order_lines.h"
#include "zr_core/order_money.h"

namespace zr_core::order_lines {
// GoogleTest finds this by the namespace of its argument, so it has to stand beside TypedQuantity
// and not in the test's own namespace.
void PrintTo(const TypedQuantity& read, std::ostream* out) { *out << read.units << (read.cut ? " cut" : ""); }
}  // namespace zr_core::order_lines

namespace zr_core::order_money {
namespace {

Line line(std::uint32_t quantity, double unit_price, double discount = 0) {
  // The discount is a fraction of the price: 0.05 is five per cent, and 1 leaves nothing to pay.
  return {.quantity = quantity, .unit_price = unit_price, .discount = discount};
}

// Each of these lies on half a cent, where the nearest binary fraction falls on either side of it.
TEST(OrderMoney, RoundsHalfACentUpOnTheExactFigures) {
  // 25.5 less 5% is 24.225, hence 2423. The line of 4294967295 units comes to more cents than
  // 2^53, beyond which a double misses odd numbers, so its last digit shows whether integers were
  // used.
  const std::pair<Line, Cents> lines[] = {{line(1, 25.5, 0.05), 2423},
                                          {line(1, 0.01, 0.5), 1},
                                          {line(3, 1.115), 335},
                                          {line(1, 2.675, 0.1), 241},
                                          {line(8831, 996.6, 0.175), 726080405},
                                          {line(787, 334.45, 0.5), 13160608},
                                          {line(9999, 99999.99, 0.001), 99890000011},
                                          {line(4294967295, 99999.99), 42949668655032705},
                                          {line(2, 10, 1), 0},
                                          {line(2, NAN), 0}};
  for (const auto& [of, cents] : lines) EXPECT_EQ(line_total(of), cents) << of.quantity << " × " << of.unit_price;

  // A half goes towards the larger number, also below zero: -2.675 gives -267. 1e17 would be 1e19
  // cents, more than 64 signed bits hold, and is capped.
  for (const auto& [amount, whole] : {std::pair{24.225, 2423ll},
                                      {0.005, 1ll},
                                      {2.675, 268ll},
                                      {1.005, 101ll},
                                      {-0.005, 0ll},
                                      {-2.675, -267ll},
                                      {123456789012.345, 12345678901235ll},
                                      {1e17, 9000000000000000000ll}})
    EXPECT_EQ(cents(amount), whole) << amount;
  EXPECT_EQ(format::format_cents(line_total(line(1, 25.5, 0.05))), "R$\u00a024,23");
  EXPECT_EQ(format::format_cents(-5), "-R$\u00a00,05");
  EXPECT_EQ(reais(2423), 24.23);
}

TEST(OrderMoney, AddsTheLinesUpExactlyAndRoundsTheTotalOnce) {
  // The discount is gross less total, so the three figures always agree: 2550 - 2423 = 127, though
  // 1.275 alone would round to 128. In the third order the lines rounded apart would give 335 +
  // 241 = 576; their exact sum, 5.7525, gives 575.
  const std::pair<std::vector<Line>, Totals> orders[] = {
      {{line(1, 25.5, 0.05)}, {.gross = 2550, .discount = 127, .total = 2423}},
      {{line(1, 0.01, 0.5), line(1, 0.01, 0.5)}, {.gross = 2, .discount = 1, .total = 1}},
      {{line(3, 1.115), line(1, 2.675, 0.1)}, {.gross = 602, .discount = 27, .total = 575}},
      {std::vector(300, line(9999, 99999.99, 0.001)),
       {.gross = 29996997000300, .discount = 29996997000, .total = 29967000003300}},
      {{}, {}}};
  for (const auto& [lines, figures] : orders) EXPECT_EQ(totals(lines), figures) << lines.size();

  EXPECT_EQ(missing_to_minimum(14999, 150), 1);
  // The minimum is turned into cents first, and 149.995 becomes 15000, which is just met.
  EXPECT_EQ(missing_to_minimum(15000, 149.995), 0);
  EXPECT_EQ(missing_to_minimum(0, NAN), 0);
  EXPECT_EQ(missing_to_minimum(0, -5), 0);
}

TEST(OrderMoney, ReadsATypedQuantityAsItsLanguageWritesThousandsAndTakesOnlyItsWholeUnits) {
  using order_lines::read_quantity, order_lines::TypedQuantity;
  using enum Language;
  // A separator of thousands counts only after one to three digits that do not begin with 0, and
  // before exactly three. Otherwise reading stops there with `cut` set: "1.000.00" gives 1000.
  // Past nine digits the rest is dropped without `cut`.
  const std::tuple<Language, const char*, TypedQuantity> cases[] = {
      {PtBr, "1.000", {1000, false}},
      {PtBr, "12.500", {12500, false}},
      {PtBr, "1.000.000", {1000000, false}},
      {PtBr, " 2.000 un", {2000, false}},
      {PtBr, "3,5", {3, true}},
      {PtBr, "1,25", {1, true}},
      {PtBr, "1.000,5", {1000, true}},
      {PtBr, "1,000", {1, true}},
      {PtBr, "1.5", {1, true}},
      {PtBr, "1.0000", {1, true}},
      {PtBr, "1234.567", {1234, true}},
      {PtBr, "1.000.00", {1000, true}},
      {PtBr, ".500", {0, true}},
      {PtBr, ",5", {0, true}},
      // No group of thousands begins with a nought: half a unit is never five hundred.
      {PtBr, "0.500", {0, true}},
      {PtBr, "00.500", {0, true}},
      {Es, "0.001", {0, true}},
      {En, "0,500", {0, true}},
      {PtBr, "12,", {12, true}},
      {En, "1,000", {1000, false}},
      {En, "1,000,000", {1000000, false}},
      {En, "2.5", {2, true}},
      {En, "1,000.5", {1000, true}},
      {En, "1.000", {1, true}},
      {Es, "1.000", {1000, false}},
      {Es, "12.500", {12500, false}},
      {Es, "3,5", {3, true}},
      {Es, "1,000", {1, true}},
      {PtBr, "", {0, false}},
      {PtBr, "0", {0, false}},
      {PtBr, " 4 un", {4, false}},
      {PtBr, "1234567890123", {123456789, false}},
      {PtBr, "999.999.999.999", {999999999, false}},
  };
  for (const auto& [language, typed, read] : cases)
    EXPECT_EQ(read_quantity(typed, language), read) << typed << " in " << static_cast<int>(language);
}

}  // namespace
}  // namespace zr_core::order_money
