/*
 * Checks how money, numbers, dates, document numbers and names are shown, typed and sorted in
 * Portuguese, English and Spanish. Most tests walk a table of inputs beside the exact text
 * expected. Two helpers keep the tables legible: reais puts in the no-break space that money is
 * written with, and in_each joins the results of the three languages with bars, so that one string
 * covers them all.
 */
#include <cmath>

#include <gmock/gmock.h>

#include "zr_base/text.h"
#include "zr_core/classifications.h"
#include "zr_core/dates.h"
#include "zr_core/document.h"
#include "zr_core/format.h"
#include "zr_core/order_money.h"
#include "zr_core/search.h"

namespace zr_core {
namespace {

using namespace format;
using namespace std::chrono;
using enum Language;

// Lets the tables be typed with a plain space after R$; compared without this, each amount shown
// would differ by that one character.
std::string reais(std::string_view shown) { return zr_base::text::replace_all(shown, "R$ ", "R$\u00a0"); }

/// Its results in Portuguese, English and Spanish.
template <class Write>
std::string in_each(Write write) {
  // The order is fixed: each expected text below lists Portuguese, English and Spanish between its
  // bars.
  return write(PtBr) + "|" + write(En) + "|" + write(Es);
}

TEST(Money, RoundsAHalfAwayFromZeroOnTheDecimalDigits) {
  // The double nearest to 2.675 lies just below it, so rounding its binary value would give 2,67;
  // the 2,68 here needs the decimal digits. The minus goes when nothing but zeros is left, as for
  // -0.004, and 1e21 and 5e-7 must not show an exponent.
  for (auto [amount, shown] : {std::pair{2.675, "R$ 2,68"},
                               {999.995, "R$ 1.000,00"},
                               {-0.125, "-R$ 0,13"},
                               {-0.005, "-R$ 0,01"},
                               {-0.065, "-R$ 0,07"},
                               {-2.675, "-R$ 2,68"},
                               {-999.995, "-R$ 1.000,00"},
                               {-0.004, "R$ 0,00"},
                               {-0.0, "R$ 0,00"},
                               {-1e21, "-R$ 1.000.000.000.000.000.000.000,00"},
                               {-0.001, "R$ 0,00"},
                               {-1234.5, "-R$ 1.234,50"},
                               {1e21, "R$ 1.000.000.000.000.000.000.000,00"},
                               {5e-7, "R$ 0,00"},
                               {NAN, "—"},
                               {-INFINITY, "—"}})
    EXPECT_EQ(format_money(amount), reais(shown)) << amount;
  // No negative half is listed, as there the two differ: format_money takes -0.005 to -0,01, while
  // cents takes it up to 0.
  for (auto [amount, cents] : {std::pair{2.675, 268ll}, {999.995, 100000ll}, {-0.001, 0ll}, {-1234.5, -123450ll}})
    EXPECT_EQ(zr_core::order_money::cents(amount), cents) << amount;
}

TEST(Money, WritesRoundedDigitsWithAMinusOnlyWhereADigitIsNotZero) {
  using decimal::split_number;
  // The digits are shown as they come, neither rounded nor filled up to two places: "1234.5" stays
  // 1.234,5.
  for (auto [digits, negative, shown] : {std::tuple{"1234.5", true, "-R$ 1.234,5"},
                                         {"0.00", true, "R$ 0,00"},
                                         {"0", true, "R$ 0"},
                                         {"0.01", true, "-R$ 0,01"},
                                         {"1000000", false, "R$ 1.000.000"}})
    EXPECT_EQ(money_text(split_number(digits, negative)), reais(shown)) << digits << negative;
}

TEST(Money, IsShortenedForTightPlaces) {
  // Cents go once the amount is long, and a half then rounds upwards: 12345.5 gives 12.346 but
  // -12345.5 gives -12.345. The unit is chosen after rounding: 999995000 would be 1.000,00 mi, so
  // it moves on to 1,00 bi.
  for (auto [amount, shown] : {std::pair{5000.0, "R$ 5.000,00"},
                               {12345.5, "R$ 12.346"},
                               {-12345.5, "-R$ 12.345"},
                               {999994999, "R$ 999,99 mi"},
                               {999995000, "R$ 1,00 bi"},
                               {INFINITY, "—"}})
    EXPECT_EQ(format_money_compact(amount, PtBr, true), reais(shown)) << amount;
}

TEST(Money, IsReadAsBraziliansTypeIt) {
  // A point before exactly three digits marks thousands, so "1.500" is 1500 and "1.50" is 1.5. In
  // "1234.500" four digits stand before the point, too many for a group, so it is a decimal point
  // again.
  for (auto [typed, amount] :
       {std::pair{"R$ 1.234,56", 1234.56}, {"1.500", 1500}, {"1.50", 1.5}, {"1234.500", 1234.5}, {" 1e3 ", 1000}})
    EXPECT_EQ(parse_money(typed), amount) << typed;
  // Words that number parsers often take, inf and nan, are refused, and so is 1e999, which no
  // double can hold.
  for (auto typed : {"", "-5", "r$ 5", "1.234.5", "1,2,3", "inf", "nan", "1e999"})
    EXPECT_EQ(parse_money(typed), std::nullopt) << typed;
}

TEST(Numbers, FollowTheLanguage) {
  // Spanish leaves four digits ungrouped and groups from five on, hence 1234,57 here and 12.345,00
  // below. The last two arguments are the fewest and the most decimals.
  EXPECT_EQ(in_each([](auto l) { return format_number(1234.5678, l, 0, 2); }), "1.234,57|1,234.57|1234,57");
  EXPECT_EQ(in_each([](auto l) { return format_number(12345, l, 2, 2); }), "12.345,00|12,345.00|12.345,00");
  // One decimal is kept only beside a single digit: 1050 is 1,1 mil, -12345 is -12 mil. 999950
  // would round to 1000 mil and so becomes 1 mi, while 1e12 has no larger unit to move to.
  for (auto [value, shown] : {std::pair{999.6, "1.000|1,000|1000"},
                              {1050, "1,1 mil|1.1K|1,1 mil"},
                              {-12345, "-12 mil|-12K|-12 mil"},
                              {999950, "1 mi|1M|1 M"},
                              {1e12, "1.000 bi|1,000B|1000 MM"},
                              {NAN, "—|—|—"}})
    EXPECT_EQ(in_each([&](auto l) { return format_compact(value, l); }), shown);
  for (auto [ratio, shown] : {std::pair{0.125, "12,5%|12.5%|12,5\u00a0%"}, {0.99999, "100%|100%|100\u00a0%"}})
    EXPECT_EQ(in_each([&](auto l) { return format_percent(ratio, l); }), shown);
}

TEST(Dates, FollowTheLanguage) {
  EXPECT_EQ(in_each([](auto l) { return dates::format_iso_text("2024-03-05", l); }), "05/03/2024|3/5/2024|5/3/2024");
  // Midnight and noon are the edges of the twelve-hour clock: hour 0 is 12 AM and hour 12 is 12
  // PM.
  const std::tuple<int, int, const char*> times[] = {{0, 7, "05/03/2005, 00:07|3/5/05, 12:07 AM|5/3/05, 0:07"},
                                                     {12, 0, "05/03/2005, 12:00|3/5/05, 12:00 PM|5/3/05, 12:00"},
                                                     {14, 7, "05/03/2005, 14:07|3/5/05, 2:07 PM|5/3/05, 14:07"},
                                                     {23, 59, "05/03/2005, 23:59|3/5/05, 11:59 PM|5/3/05, 23:59"}};
  for (auto [hour, minute, shown] : times)
    EXPECT_EQ(in_each([&](auto l) { return dates::format_date_time({2005y / 3 / 5, hour, minute}, l); }), shown);
  // The shape of the key decides: a day, a month, or anything else, such as W1, which is passed on
  // unchanged.
  const std::tuple<const char*, bool, const char*> labels[] = {
      {"2024-03-05", true, "05 de março de 2024|March 05, 2024|05 de marzo de 2024"},
      {"2024-03-05", false, "05/03|03/05|5/3"},
      {"2024-03", true, "março de 2024|March 2024|marzo de 2024"},
      {"2024-03", false, "mar. de 2024|Mar 2024|mar 2024"},
      {"W1", true, "W1|W1|W1"}};
  for (auto [key, long_form, shown] : labels)
    EXPECT_EQ(in_each([&](auto l) { return dates::period_label(key, l, long_form); }), shown);
}

TEST(Dates, AreReadAsTyped) {
  // The language decides which number is the day: 5-3 in English, below, is the third of May.
  EXPECT_EQ(dates::parse_typed_date(" 29.02.24 ", PtBr), 2024y / 2 / 29);
  EXPECT_EQ(dates::parse_typed_date("5-3-2024", En), 2024y / 5 / 3);
  // std::chrono keeps a day in one byte and a year in two, so 257 could wrap to 1 and 67560 to
  // 2024. The ranges must be checked before the numbers are stored.
  for (auto typed : {"29/2/23", "5/3", "5/3/2024/1", "5//2024", "257/1/2024", "1/1/67560"})
    EXPECT_FALSE(dates::parse_typed_date(typed, PtBr)) << typed;
}

TEST(Documents, AreMaskedOnlyWhenTheyFit) {
  using namespace document;
  // Eleven digits or fourteen characters fit a mask. Letters are allowed in the longer one alone,
  // so eleven characters ending in a letter stay as typed.
  for (auto [typed, shown] : {std::pair{"12345678901", "123.456.789-01"},
                              {"12abc34501de35", "12.ABC.345/01DE-35"},
                              {"1234567890a", "1234567890a"},
                              {"", "—"}})
    EXPECT_EQ(format_tax_id(typed), shown);
  // 55 is dropped as a country code only when enough digits follow it; in the eleven digits of "55
  // 98765 4321" it is the area code.
  for (auto [typed, shown] : {std::pair{"+55 (11) 98765-4321", "(11) 98765-4321"},
                              {"011 3456 7890", "(11) 3456-7890"},
                              {"55 98765 4321", "(55) 98765-4321"},
                              {"r. 12", "r. 12"}})
    EXPECT_EQ(format_phone(typed), shown);
  EXPECT_EQ(format_zip_code("01.310-100"), "01310-100");
  EXPECT_EQ(format_zip_code("sem cep"), std::nullopt);
}

TEST(Names, TakeTheFullCaseMappingAndAComposedAccent) {
  // One character may become several: the ligature ﬁ gives FI. An accent typed as a separate mark
  // is removed like a composed one.
  for (auto [typed, key] : {std::pair{"Sa\u0303o Jose\u0301", "SAO JOSE"},
                            {"sao jose", "SAO JOSE"},
                            {"ﬁlé ﬂor", "FILE FLOR"},
                            {"ŉ", "\u02BCN"}})
    EXPECT_EQ(search::normalize(typed), key) << typed;
  EXPECT_EQ(document::normalize_tax_id("12.ﬀ5.678/0001-90"), "12FF5678000190");
  // The ligature is a single character, so capitalising the first one yields two capitals.
  EXPECT_EQ(search::title_case_place("ﬂORES DA CUNHA"), "FLores da Cunha");
  EXPECT_EQ(search::title_case_place("İPIRANGA"), "I\u0307piranga");
}

TEST(Names, AreFoldedCasedAndOrderedForPortuguese) {
  // Runs of blanks shrink to one space. Not every mark is removed: å keeps its ring, where ã and ç
  // lose theirs.
  EXPECT_EQ(search::normalize(" São \t JOSÉ Ação straße århus ÑÜ"), "SAO JOSE ACAO STRASSE ÅRHUS NU");
  EXPECT_EQ(search::title_case_place("DE SANTA BÁRBARA D'OESTE DO EMBU-GUAÇU"),
            "De Santa Bárbara d'Oeste do Embu-Guaçu");
  // Unlike title_case_place, this keeps inner double blanks and does not capitalise after a
  // hyphen.
  EXPECT_EQ(title_case(" PARA CASA/COZINHA  E E-COMMERCE"), "Para Casa/Cozinha  e E-commerce");
  // Digits compare one by one, so "10" precedes "9"; a blank comes before letters, lower case
  // before upper, and the plain letter before the accented one.
  const std::vector<std::string> ordered{"_",   "-",    "10",   "9", "a b", "ab",  "abc",
                                         "ABC", "Acao", "Ação", "é", "è",   "Zeta"};
  EXPECT_EQ(search::sorted_texts({ordered.begin(), ordered.end()}), ordered);
}

TEST(Names, TakeTheFinalSigmaAndOrderEveryAlphabeticCharacterAmongTheLetters) {
  // A sigma that ends a word takes its final form, also before a hyphen or a full stop. A
  // combining accent does not end the word: with Ω after it the sigma stays σ.
  for (auto [typed, shown] : {std::pair{"ΟΔΟΣ", "Οδος"},
                              {"ΟΔΟΣ ΑΘΗΝΑΣ-ΣΑΣ", "Οδος Αθηνας-Σας"},
                              {"Σ", "Σ"},
                              {"ΑΣ. ΑΣΑ", "Ας. Ασα"},
                              {"ΑΣ\u0301Ω", "Ασ\u0301ω"}})
    EXPECT_EQ(search::title_case_place(typed), shown) << typed;
  // A vowel sign, a combining mark that spells and circled letters are letters, as is every character of the Unicode
  // Alphabetic property; a circled digit and an accent alone are not.
  const std::vector<std::string> ordered{"a",      "\u0345", "\u05B4", "\u093E", "\u24B6",
                                         "\u24D0", "¢",      "\u0300", "\u2460"};
  // By code point ¢ would come before U+0345; it follows here because it is no letter.
  EXPECT_EQ(search::sorted_texts({ordered.begin(), ordered.end()}), ordered);
}

}  // namespace
}  // namespace zr_core
