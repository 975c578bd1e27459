/*
 * Checks how the program's records are read from JSON and written back, and the small functions
 * that filter, name and label what was read. `read` parses a text and converts the tree, while
 * `failure` turns the outcome into a text that can be compared. Error wording is compared in full,
 * so a change of phrase in the reader breaks these tests.
 */
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "zr_api/procedures.h"
#include "zr_base/record.h"

namespace zr_api {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using zr_base::json_text;

template <class T>
zr_base::Result<T> read(std::string_view text) {
  return zr_base::from_json<T>(zr_base::parse_json(text).value());
}

// A success comes back as "it reads", so a text that should have failed shows up as a mismatch
// instead of ending the test.
template <class T>
std::string failure(std::string_view text) {
  const auto record = read<T>(text);
  return record ? "it reads" : record.error();
}

TEST(Records, ACodeIsExactAndNeverAFloat) {
  // 9007199254740993 is 2^53 + 1, which a double cannot hold: a detour through floating point
  // would change its last digit. Stock may come as text with spaces around it and is written as a
  // number.
  const auto stock = read<CodeStock>(R"({"code":9007199254740993,"stock":" 12.5 "})").value();
  EXPECT_EQ(json_text(zr_base::to_json(stock)), R"({"code":9007199254740993,"stock":12.5})");
  EXPECT_EQ(failure<CodeStock>(R"({"code":12.0,"stock":1})"), "invalid type: floating point `12.0`, expected i64");
}

TEST(Records, AnOrderIsWrittenWithSortedKeysAndFloats) {
  // 2 * 5.5 * 0.9 gives 9.9, and with the first line's 30 the totals are 39.9.
  const double discounted = 2 * 5.5 * (1 - 0.1);
  // Items are filled by position: product code, quantity, unit price, discount, line total. Fields
  // not named here keep their defaults, which the expected text shows as nulls, false, an empty
  // list and 0.0.
  const OrderPayload order{.local_order_id = "o",
                           .kind = OrderKind::Bonus,
                           .branch = Branch::Twb,
                           .customer = {7, "A", "1"},
                           .items = {{1, 3, 10, 0, 30}, {2, 2, 5.5, 0.1, discounted}},
                           .subtotal = 30 + discounted,
                           .total = 30 + discounted,
                           .created_at = "t"};
  EXPECT_EQ(
      json_text(zr_base::to_json(order)),
      R"({"branch":"TWB","createdAt":"t","customer":{"companyName":"A","sankhyaCustomerCode":7,"taxId":"1"},)"
      R"("customerCopyEmail":null,"hold":false,"items":[)"
      R"({"discount":0.0,"lineTotal":30.0,"quantity":3.0,"sankhyaProductCode":1,"unitPrice":10.0},)"
      R"({"discount":0.1,"lineTotal":9.9,"quantity":2.0,"sankhyaProductCode":2,"unitPrice":5.5}],)"
      R"("kind":"bonus","localOrderId":"o","notes":null,"paymentTerms":[],"shippingCost":0.0,"subtotal":39.9,"total":39.9})");
}

TEST(Records, ASignInWithABrokenNullFailsAsABrokenWord) {
  const auto user = zr_base::from_json_text<AuthUser>(
      R"({"id":"u","email":"a@b.c","role":"rep","name":"A","sankhyaSalesRepCode":nul})");
  // Column 76 is the closing brace, where the last letter of `null` was due.
  EXPECT_EQ(user ? "it reads" : user.error(), "expected ident at line 1 column 76");
}

TEST(Records, ARedoneOrdersBrokenLineIsNamedForWhatItIs) {
  // The array has two elements, yet the error says 3: the third may be left out, so the fault is
  // counted at the fourth, the quantity.
  EXPECT_EQ(failure<RedoDraft>(R"({"kind":"sale","lines":[[1,"P"]]})"),
            "invalid length 3, expected struct RedoLine with 6 elements");
  EXPECT_EQ(failure<RedoDraft>(R"({"kind":"sale","lines":[{"code":1,"name":"P","unitPrice":1}]})"),
            "missing field `quantity`");
  const auto redo = read<RedoDraft>(R"({"kind":"sale","lines":[[1,"P",null,2,10]]})").value();
  // The array form stops after the unit price, and the sixth element, the discount, falls back to
  // 0.
  EXPECT_EQ(redo.lines.at(0).discount, 0);
}

TEST(Records, KeptDraftsOfOtherVersionsStillRead) {
  // The unknown key `later` is ignored, and the many fields left out take defaults, so a stored
  // draft needs only part of today's fields.
  const auto draft =
      zr_base::from_json_text<Draft>(R"({"id":"a","later":[1],"customer":{"code":7,"companyName":"A"},)"
                                     R"("lines":[{"sankhyaProductCode":1,"name":"P","quantity":3,"unitPrice":10}]})")
          .value();
  const std::string kept = zr_base::to_json_text(draft);
  // `to_json_text` does not sort the keys, unlike the order's text above, which goes through
  // `to_json`. Defaults are written out in full.
  EXPECT_EQ(
      kept,
      R"({"id":"a","kind":"sale","customer":{"code":7,"companyName":"A","tradeName":null,"taxId":null,"email":null,)"
      R"("priceTable":null,"preferredBranch":null},"branch":null,"paymentTypeCode":"","dueDate":null,"notes":"",)"
      R"("lines":[{"sankhyaProductCode":1,"name":"P","imageHash":null,"quantity":3,"unitPrice":10.0,"discount":0.0}],)"
      R"("editing":null,"refusal":null,"updatedAt":""})");
  // Writing and reading again must give an equal draft, also when read as an optional.
  EXPECT_EQ(zr_base::from_json_text<std::optional<Draft>>(kept).value(), draft);
}

TEST(Records, ALookupIsReadByItsStatus) {
  // The company says nothing of being active, and that counts as active.
  EXPECT_TRUE(read<Lookup>(R"({"status":"found","alreadyCustomer":false,"company":{"address":{}}})")
                  .value()
                  .company.value()
                  .active);
  // With `not_found` the company is not looked at, so even a 5 in its place does no harm.
  EXPECT_FALSE(read<Lookup>(R"({"status":"not_found","alreadyCustomer":false,"company":5})").value().company);
  // In the array form the status comes first and the fields follow by position.
  EXPECT_TRUE(read<Lookup>(R"(["unavailable",true])").value().already_customer);
  // The lengths in the last two errors leave out the status: `["not_found"]` counts as 0 and
  // `["not_found",true,true]` as 2.
  for (auto [text, reason] : {
           std::pair{"null", "invalid type: unit value, expected internally tagged enum Lookup"},
           {"[]", "missing field `status`"},
           {R"({"status":1})", "invalid type: integer `1`, expected variant identifier"},
           {R"({"status":"Found"})", "unknown variant `Found`, expected one of `found`, `not_found`, `unavailable`"},
           {R"({"status":"found"})", "missing field `company`"},
           {R"(["not_found"])", "invalid length 0, expected struct variant Lookup::NotFound with 1 element"},
           {R"(["not_found",true,true])", "invalid length 2, expected 1 element in sequence"},
       })
    EXPECT_EQ(failure<Lookup>(text), reason);
}

TEST(Customers, PickingStatesDropsTheCitiesOfOthers) {
  // Only the first city survives picking SP. The state must match exactly up to the bar, so `sp`
  // and `SPX` fail, and `SP|` goes too, having no city name.
  const CustomersFilter filter{.cities = {"SP|Campinas", "RJ|Niterói", "sp|x", "SPX|y", "SP|"}};
  EXPECT_THAT(with_states(filter, {"SP"}).cities, ElementsAre("SP|Campinas"));
  // An empty choice of states means no restriction, so every city stays.
  EXPECT_EQ(with_states(filter, {}).cities, filter.cities);
}

TEST(Customers, MatchesAreNamedOnlyWithAPlace) {
  using enum SearchMatch;
  // Repeats collapse, and Name comes before State although it was read after it. `phone` reads
  // without failing but is not named.
  EXPECT_THAT(named_matches(read<std::vector<SearchMatch>>(R"(["state","phone","name","state"])").value()),
              ElementsAre(Name, State));
  // A name match alone is not worth naming: it appears above only because State stands beside it.
  EXPECT_THAT(named_matches({Name, Code, Other}), IsEmpty());
}

TEST(Customers, ACodeIsLabelledAlikeAsNumberAndText) {
  EXPECT_EQ(label_of(read<Named>(R"({"code":12})").value()), "#12");
  EXPECT_EQ(label_of(read<Named>(R"({"code":"12","name":"Varejo"})").value()), "Varejo (#12)");
}

TEST(Orders, ASnapshotMayBeATextThatHoldsItsJson) {
  // The argument is a text holding an object, which is parsed in turn. The name keeps its leading
  // space.
  EXPECT_EQ(json_name(R"({"name":" Caneca"})"), " Caneca");
  // Null, a text that is not JSON and a blank name all give no name.
  for (const zr_base::Json& nameless : {zr_base::Json(), zr_base::Json("Caneca"), zr_base::Json{{"name", " "}}})
    EXPECT_EQ(json_name(nameless), std::nullopt);
}

}  // namespace
}  // namespace zr_api
