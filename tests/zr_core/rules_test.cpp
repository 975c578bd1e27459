/*
 * Checks the rules for registrations, e-mail, dates, filters, order lines, products, the
 * calculator and stock alerts as plain calls, without a window or a server. Most tests are tables:
 * a row holds an input and the expected answer, and a loop runs the rows through one function.
 * Rows often sit on either side of a limit, so a bound that moves by one day or one unit fails.
 * Days are passed in as arguments, apart from the row filter test, which builds its times from the
 * current clock.
 */
#include <cmath>

#include <gmock/gmock.h>

#include "zr_core/calculator.h"
#include "zr_core/classifications.h"
#include "zr_core/order_email.h"
#include "zr_core/order_filters.h"
#include "zr_core/order_lines.h"
#include "zr_core/product.h"
#include "zr_core/registration.h"
#include "zr_core/stock_alerts.h"
#include "zr_core/year_comparison.h"

namespace zr_core {
namespace {

using namespace std::chrono;
using testing::ElementsAre;

// Joins the errors as "path:code " in the order validate gives them, so one comparison checks
// paths, codes and order. A valid form gives an empty string.
std::string errors_of(const registration::RegistrationForm& form) {
  std::string listed;
  if (const auto checked = registration::validate(form); !checked)
    for (const auto& [path, code] : checked.error()) listed += path + ":" + code + " ";
  return listed;
}

TEST(Registration, AnEmptyFormListsItsErrorsInTheFormsOrder) {
  // An empty phone, e-mail or zip code is reported twice, as required and as invalid, because the
  // format check runs on empty text too.
  EXPECT_EQ(errors_of({}),
            "taxId:required companyName:required phone:required phone:invalid_phone email:required email:invalid_email "
            "businessSegmentCode:required priceTableCode:required mainAddress.zipCode:required "
            "mainAddress.zipCode:invalid_zip_code "
            "mainAddress.street:required mainAddress.number:required mainAddress.neighborhood:required "
            "mainAddress.cityCode:required "
            "mainAddress.cityName:required mainAddress.state:required contacts.0.name:required "
            "stateRegistration:ie_required ");
}

TEST(Registration, AValidFormIsNormalisedAndLimitsCountCharacters) {
  const registration::RegistrationAddress address{"01310-100", " Av. Paulista ", "12b", " ", "Bela Vista",
                                                  1,           "São Paulo",      "SP"};
  // The contact's role is exactly as long as allowed. Its letters take two bytes each in UTF-8, so
  // a limit that counted bytes would refuse it.
  registration::RegistrationForm form{"12abc34501de35",
                                      " Casa Bela ",
                                      "",
                                      "123",
                                      true,
                                      "(11) 3456-7890",
                                      "a@b.co",
                                      3,
                                      "T1",
                                      address,
                                      address,
                                      false,
                                      {{"Zé", "ãããããããããããããããããããã"}}};
  const auto valid = registration::validate(form).value();
  // Letters in the tax id and in the house number are raised to upper case, and a blank complement
  // becomes no value.
  EXPECT_EQ(valid.tax_id, "12ABC34501DE35");
  EXPECT_EQ(valid.state_registration, std::nullopt);
  EXPECT_EQ(valid.billing_address->number, "12B");
  EXPECT_EQ(valid.main_address.complement, std::nullopt);

  // The last check digit is wrong here; 81 would fit. The lower-case state is reported as
  // required, and one more letter takes the role over its limit.
  form.tax_id = "11.222.333/0001-82";
  form.billing_address.state = "sp";
  form.contacts[0].role += "a";
  form.contacts.push_back({"Bia", "", "bia@", "", "123"});
  EXPECT_EQ(errors_of(form),
            "taxId:invalid_tax_id billingAddress.state:required contacts.0.role:too_long "
            "contacts.1.email:invalid_email contacts.1.mobile:invalid_phone ");
  // Fourteen zeros satisfy the check digit sums, so they have to be refused by a rule of their
  // own.
  EXPECT_FALSE(registration::is_valid_cnpj("00000000000000"));
}

TEST(Email, RegistrationsAreCheckedMoreStrictlyThanRecipients) {
  // A row holds the address, whether a registration takes it and whether an order can be sent to
  // it. Accents, doubled dots and a hyphen at the start of the domain pass for recipients alone.
  const std::tuple<const char*, bool, bool> cases[] = {
      {"d'a+b.c@x-.com.br", true, true},
      {"zé@b.c1", false, true},
      {"a.@b..co", false, true},
      {"a@-b.co", false, true},
      {"a@b@c.co", false, false},
      {"a@b.", false, false},
      {"a b@c.co", false, false},
      // Characters that are not seen: one that turns what follows backwards, a zero-width space, a control.
      {"\u202eana@loja.com", false, false},
      {"ana@lo\u200bja.com", false, false},
      {"ana@loja.com\x7f", false, false},
      {"<ana@loja.com>", false, false}};
  for (auto [address, registers, receives] : cases) {
    EXPECT_EQ(registration::is_valid_email(address), registers) << address;
    EXPECT_EQ(order_email::is_email(address), receives) << address;
  }
}

TEST(Email, DefaultsGreetByTheHourAndNameEachRecipientOnce) {
  const order_email::EmailTexts texts{"morning", "afternoon", "evening", "body", "bye", "Firm"};
  // Trimmed and in lower case the two addresses are the same, so one remains. The signature takes
  // the first word of the name and capitalises both halves around the hyphen, accented letters
  // included.
  const auto mail = order_email::prepare({" Ana@Loja.com", "ana@loja.com", "ÂNGELA-MARIA SOUZA", true}, 5, texts);
  EXPECT_THAT(mail.to, ElementsAre("ana@loja.com"));
  EXPECT_EQ(mail.message, "morning\n\nbody\n\nbye\nÂngela-Maria\nFirm");
  // Together with hour 5 above, these are the first hours of each greeting, and 4 is the last hour
  // of the evening.
  for (auto [hour, greeting] : {std::pair{4, "evening"}, {12, "afternoon"}, {18, "evening"}})
    EXPECT_THAT(order_email::prepare({}, hour, texts).message, testing::StartsWith(greeting));
}

TEST(Email, AKnownListIsSplitAsATypedOneAndWhatIsNoAddressIsSetApart) {
  const order_email::EmailTexts texts{"morning", "afternoon", "evening", "body", "bye", "Firm"};
  const std::tuple<std::string, std::vector<std::string>, std::string> cases[] = {
      {"compras@loja.com.br; financeiro@loja.com.br",
       {"compras@loja.com.br", "financeiro@loja.com.br", "rep@firma.com"},
       ""},
      {" Compras@Loja.com.br,compras@loja.com.br\tREP@firma.com ", {"compras@loja.com.br", "rep@firma.com"}, ""},
      {"nao tem", {"rep@firma.com"}, "nao tem"},
      {"compras@loja.com.br / Ana \u202eana@loja.com",
       {"compras@loja.com.br", "rep@firma.com"},
       "/ Ana \u202eana@loja.com"},
      {";, ", {"rep@firma.com"}, ""},
      // A recipient with its name gives the address in its brackets; a quoted part is never cut.
      {"Compras <Compras@Loja.com.br>", {"compras@loja.com.br", "rep@firma.com"}, ""},
      {R"("Compras, Loja" <compras@loja.com.br>; Ana Souza <ana@loja.com>, x@y.com)",
       {"compras@loja.com.br", "ana@loja.com", "x@y.com", "rep@firma.com"},
       ""},
      {R"("a b"@loja.com.br)", {"rep@firma.com"}, R"("a b"@loja.com.br)"},
      {R"("a\" b"@loja.com.br c@loja.com.br)", {"c@loja.com.br", "rep@firma.com"}, R"("a\" b"@loja.com.br)"},
      {"Compras <compras@loja.com.br", {"rep@firma.com"}, "Compras <compras@loja.com.br"},
      {"<a@loja.com> <b@loja.com>", {"rep@firma.com"}, "<a@loja.com> <b@loja.com>"}};
  for (const auto& [known, to, set_apart] : cases) {
    const auto mail = order_email::prepare({known, "rep@firma.com", "Ana", true}, 9, texts);
    EXPECT_EQ(mail.to, to) << known;
    EXPECT_EQ(mail.not_addresses, set_apart) << known;
  }
}

TEST(Email, ATypedRecipientEndsOnlyOutsideItsQuotesAndBrackets) {
  // An open quote or bracket means that a blank or comma still belongs to the recipient. While it
  // is open, address_of gives the text back as typed; once closed, it gives the address in the
  // brackets. Brackets inside quotes do not count, so "Ana <x>" is just a name.
  const std::tuple<const char*, bool, const char*> cases[] = {
      {"ana@loja.com", false, "ana@loja.com"},
      {R"("a b)", true, R"("a b)"},
      {R"("a b"@x.com)", false, R"("a b"@x.com)"},
      {"Compras <compras", true, "Compras <compras"},
      {" Compras <compras@loja.com.br> ", false, "compras@loja.com.br"},
      {R"("Ana <x>" <ana@loja.com>)", false, "ana@loja.com"},
  };
  for (const auto& [typed, open, address] : cases) {
    EXPECT_EQ(order_email::is_open(typed), open) << typed;
    EXPECT_EQ(order_email::address_of(typed), address) << typed;
  }
}

TEST(Customers, RecencyWindowsMeetWithoutGaps) {
  using enum CustomerLegend;
  // Seen from 15 January 2025, a window includes its first day: 15 October is exactly three months
  // back and still Quarter, 14 October is Semester. A date after today counts as Today.
  const std::pair<Date, CustomerLegend> cases[] = {{2025y / 2 / 1, Today},     {2025y / 1 / 1, Month},
                                                   {2024y / 10 / 15, Quarter}, {2024y / 10 / 14, Semester},
                                                   {2024y / 1 / 15, Year},     {2024y / 1 / 14, None}};
  for (auto [last, kind] : cases)
    EXPECT_THAT(dates::purchase_recency(3, 2, last, 2025y / 1 / 15), ElementsAre(kind, Overdue));
  // February has no 31st, so the day falls back to the month's last, the 29th in a leap year.
  EXPECT_EQ(dates::months_before(2024y / 5 / 31, 3), 2024y / 2 / 29);
}

TEST(YearComparison, CountsOnlyTheMonthsThatHaveComeInBothYears) {
  // In mid-March three months count, the unfinished one included: 150 + 0 + 50 = 200 against 300,
  // which is a change of -1/3. April has no value for 2025 but still shows the 100 of 2024.
  MonthlyTotals totals{{2025, {150, 0, 50}}};
  totals[2024].fill(100);
  const auto years = dates::month_series(totals, 2025, 2024, 2025y / 3 / 15);
  EXPECT_EQ(years.rows[0].change, 0.5);
  EXPECT_EQ(years.rows[3].value, std::nullopt);
  EXPECT_EQ(years.rows[3].against, 100);
  EXPECT_DOUBLE_EQ(years.change.value(), -1.0 / 3);
  // 2020 has no totals. Nothing against nothing is a change of 0, but 200 against nothing has no
  // ratio and gives no value.
  const auto from_nothing = dates::month_series(totals, 2025, 2020, 2025y / 3 / 15);
  EXPECT_EQ(from_nothing.rows[1].change, 0);
  EXPECT_EQ(from_nothing.change, std::nullopt);
}

TEST(OrderFilters, PeriodsAreHalfOpenRangesOfDays) {
  using enum PeriodPreset;
  // The end is the first day outside the range. Last30 counts today: 17 to 31 December and 1 to 15
  // January are 15 days each. "2024-2-10" lacks a two-digit month and leaves the start open, and
  // All ignores a typed date.
  const std::pair<OrderFilters, DateRange> cases[] = {{{Last30}, {2023y / 12 / 17, 2024y / 1 / 16}},
                                                      {{LastMonth}, {2023y / 12 / 1, 2024y / 1 / 1}},
                                                      {{ThisMonth}, {2024y / 1 / 1, 2024y / 2 / 1}},
                                                      {{Custom, "2024-2-10", "2024-12-31"}, {{}, 2025y / 1 / 1}},
                                                      {{All, "2024-02-10"}, {}}};
  for (const auto& [filters, range] : cases) EXPECT_EQ(order_filters::period_range(filters, 2024y / 1 / 15), range);
}

TEST(OrderFilters, FindAndSortRows) {
  const auto now = zr_base::clock::now();
  // The times are in milliseconds: the first row is 100 days old, the second one millisecond old
  // and the third new, so the default order is 2, 1, 0.
  const std::vector<order_filters::FilterRow> rows{
      {"queued", {}, Branch::Wmb, "JOAO SILVA LTDA", "", "7", "12345678000190", {}, 50, now - 100 * 86'400'000LL},
      {"confirmed_by_sankhya", "invoiced", {}, "Bazar", "João Lanches", "8", "", "42", 80, now - 1},
      {"held", {}, Branch::Twb, "Loja", "", "9", "11.222.333/0001-81", {}, 50, now}};
  struct Case {
    OrderFilters filters;
    const char* search;
    std::vector<std::size_t> positions;
  };
  // Search words match in any order, without regard to case or accents. A tax number is found with
  // or without its punctuation on either side, but "12-34x" has a letter and is not reduced to
  // digits, or it would find row 0. Both total limits are inclusive, and equal totals under
  // Highest go newest first.
  const Case cases[] = {{{}, "  ", {2, 1, 0}},
                        {{}, "silva joão", {0}},
                        {{}, "12.345.678/0001-90", {0}},
                        {{}, "11222333", {2}},
                        {{}, "12-34x", {}},
                        {{.period = PeriodPreset::Last7}, "", {2, 1}},
                        {{.legends = {OrderLegend::PendingSend, OrderLegend::Invoiced}}, "", {1, 0}},
                        {{.min_total = 50, .max_total = 50}, "", {2, 0}},
                        {{.branches = {Branch::Wmb}}, "", {0}},
                        {{.seller = "sub:42"}, "", {1}},
                        {{.seller = "mine", .sort = OrderSort::Oldest}, "", {0, 2}},
                        {{.sort = OrderSort::Highest}, "", {1, 2, 0}}};
  for (const auto& [filters, search, positions] : cases)
    EXPECT_EQ(order_filters::apply(rows, filters, search, dates::today()), positions) << search;
  // Just the first colon separates the prefix, so an id may contain colons itself.
  EXPECT_EQ(order_filters::parse_row_key("team:a:b"), (order_filters::RowKey{"a:b", false, true}));
  EXPECT_EQ(order_filters::parse_row_key("sk"), (order_filters::RowKey{"sk"}));
}

TEST(OrderLines, StayWithinTheWholeUnitsInStock) {
  using namespace order_lines;
  const auto line = [](std::int64_t code, std::uint32_t quantity) {
    return Line{.sankhya_product_code = code, .quantity = quantity};
  };
  const Lines lines{line(1, 3), line(2, 1)};
  // Stock of 3.7 allows 3 whole units, which the line already has, so nothing changes. NaN stock
  // adds nothing either.
  EXPECT_EQ(add_one(lines, line(1, 0), 3.7), lines);
  EXPECT_EQ(add_one(lines, line(3, 0), NAN), lines);
  // The 9 in the passed line is ignored, as a new line starts at 1. The stock is far above what a
  // 32-bit quantity can hold.
  EXPECT_THAT(add_one(lines, line(3, 9), 1e12), ElementsAre(line(1, 3), line(2, 1), line(3, 1)));
  // A line that reaches 0 is removed, not kept with no units.
  EXPECT_THAT(remove_one(remove_one(lines, 2), 1), ElementsAre(line(1, 2)));
  // 10 is cut to the stock of 4. Half a unit rounds down to 0, which removes the line.
  EXPECT_THAT(set_quantity(lines, 1, 10, 4, {}), ElementsAre(line(1, 4), line(2, 1)));
  EXPECT_THAT(set_quantity(lines, 1, 10, 0.5, {}), ElementsAre(line(2, 1)));
  // Product 3 is missing from the stock list and counts as having none. The affected lines carry
  // the quantities from before the cut, so the user can be told what was asked for.
  const auto [kept, affected] = cap_to_stock({line(1, 6), line(2, 6), line(3, 6)}, {{1, 2.5}, {2, 6}});
  EXPECT_THAT(kept, ElementsAre(line(1, 2), line(2, 6)));
  EXPECT_THAT(affected, ElementsAre(line(1, 6), line(3, 6)));
}

TEST(Products, AreSharedWithTheChosenFieldsThatHaveAValue) {
  using namespace product;
  // Writes out the key and its arguments instead of a translation, so the test sees exactly what
  // is passed to the texts.
  const Labeller label = [](std::string_view key, const LabelArguments& arguments) {
    std::string line(key);
    for (const auto& [name, value] : arguments) line += fmt::format(" {}={}", name, value);
    return line;
  };
  const Product jar{.sankhya_product_code = 7,
                    .name = " Pote ",
                    .description = "De vidro",
                    .master_box = 0,
                    .height_cm = 10,
                    .net_weight_kg = 0.25,
                    .ncm = "84713012"};
  // Within table A the box at 8 wins over the unit at 12, the price of 0 is passed over, and table
  // B does not count.
  const auto price = table_price({{"A", "UN", 12}, {"A", "CX", 8, 12}, {"A", "KG", 0}, {"B", "UN", 1}}, "A");
  // The output has its own order, whatever order the fields were asked in. The unknown "x" and the
  // master box of 0 are left out, missing dimensions show as dashes, and 0.25 kg is written as 250
  // g.
  EXPECT_EQ(share_text(jar, parse_share_fields("characteristics, price,ncm,masterBox,netWeight,dimensions,name,x"),
                       price, Language::PtBr, label),
            "Pote\ndimensions value=10 × – × – cm\nnetWeight value=250 g\nncm value=8471.30.12\npriceFromTo "
            "before=R$\u00a012,00 price=R$\u00a08,00\n\nDe vidro");
  EXPECT_EQ(product_summary(jar, shown_price({}, 9), label), "Pote\ncode code=7\nnoPrice");
  // A text with no known field falls back to the default choice, while "none" is a choice of its
  // own and must survive the round trip.
  EXPECT_EQ(share_fields_text(parse_share_fields("unknown")), "name,code,price");
  EXPECT_EQ(share_fields_text(parse_share_fields("none")), "none");
  // A 12-digit UPC code is the same article as the 13-digit EAN with a zero in front, so both are
  // looked for.
  EXPECT_THAT(barcode_variants(" 012345678905 "), ElementsAre("012345678905", "0012345678905"));
}

TEST(Products, ClassificationOptionsNarrowToWhatIsChosen) {
  const std::vector<ClassificationPath> paths{{"CASA", "COZINHA", "PANELAS"},
                                              {"CASA", {}, "AVULSOS"},
                                              {"CASA", "BANHO", "TOALHAS"},
                                              {"FESTA", "NATAL", "VELAS"}};
  // A level is narrowed by the choices above it, not by its own, so FESTA stays on offer. ANTIGA
  // is in no path but remains because it is chosen; otherwise it could not be taken back. AVULSOS
  // has no second level and drops out.
  EXPECT_EQ(classification_options(paths, {{"CASA"}, {"COZINHA", "ANTIGA"}}),
            (Classifications{{"CASA", "FESTA"}, {"ANTIGA", "BANHO", "COZINHA"}, {"PANELAS"}}));
  EXPECT_EQ(classification_path(paths[1]), "Casa › Avulsos");
}

TEST(Calculator, ShowsWhatItsKeysMake) {
  // Keys act from left to right without precedence: 2+3*4 is 5*4 = 20. Percent just divides by
  // 100, so 200+10% adds 0,1. A second operator replaces the first, and a thirteenth digit is
  // ignored. In the last two rows 0,000005 % shows as 5e-8, and after < has cut that, the next
  // operation gives an error. An error outlasts the sign and operator keys until a digit starts
  // anew.
  const std::pair<std::string_view, const char*> cases[] = {{"2+3*4=", "20"},
                                                            {",1+,2=", "0,3"},
                                                            {"2/3=", "0,66666667"},
                                                            {"55172,65*2603=", "143614407,95"},
                                                            {"123456789,123*1=", "123456789,123"},
                                                            {"99999999999,9+0,09=", "99999999999,99"},
                                                            {"12,5+*", "12,5 ×12,5"},
                                                            {"200+10%=", "200,1"},
                                                            {"1234567890123", "123456789012"},
                                                            {"999999999999*999999999999=", "9,99999999998e+23"},
                                                            {",00000005+0=", "5e-8"},
                                                            {"5s<", "0"},
                                                            {"1+1=s7", "7"},
                                                            {"5/0=s+", "error"},
                                                            {"5/0=3", "3"},
                                                            {",000005%<+", "error"},
                                                            {",000005%<%", "error"}};
  for (const auto& [keys, shown] : cases) {
    calculator::CalculatorState state;
    for (const char key : keys) state = calculator::press(state, key);
    EXPECT_EQ(state.error ? "error" : calculator::pending_text(state) + state.display, shown) << keys;
  }
}

TEST(StockAlerts, NewestGoFirstByTheInstantNotTheText) {
  std::vector<std::string> times{"2025-01-02", "2025-01-02T12:00:00Z", "2025-01-02T10:00:00-03:00"};
  std::ranges::stable_sort(times, stock_alerts::newer_first);
  // 10:00 at -03:00 is 13:00 UTC and so the newest, though as text it sorts before 12:00. A bare
  // date counts as the start of its day.
  EXPECT_THAT(times, ElementsAre("2025-01-02T10:00:00-03:00", "2025-01-02T12:00:00Z", "2025-01-02"));
  // Three names are shown, and the number is how many are left over.
  EXPECT_THAT(stock_alerts::names_preview({"A", "B", "C", "D", "E"}), testing::FieldsAre("A, B, C", 2));
}

}  // namespace
}  // namespace zr_core
