#include <gmock/gmock.h>

#include "support/store.h"
#include "zr_store/queries/fragments.h"

namespace zr_store::queries {
namespace {

using namespace zr_test;

/// Whether the condition holds for the value in its column, `x`.
bool holds(const Store& store, Value value, const std::function<std::string(Values&)>& condition) {
  return must(store.run([&](Connection& connection) {
    Values values{std::move(value)};
    const std::string where = condition(values);
    return connection.integer("select count(*) from (select ?1 as x) where " + where, values);
  }));
}

TEST(QueryFragments, TypedDigitsFindTheCodesTheyBeginAndTheBarcodesTheyEndOrStandIn) {
  const Store store = must(Store::open(":memory:", std::nullopt));
  struct Case {
    std::string_view digits, value;
    bool by_code, by_barcode;
  };
  const Case cases[] = {
      {"12", "12", true, false},
      {"12", "129999999", true, false},
      {"12", "1299999999", false, false},  // more digits than a code has
      {"12", "13", false, false},
      {"12", "1", false, false},
      {"012", "12", true, false},  // a leading zero stands for its own code only
      {"012", "120", false, false},
      {"12345", "7891000012345", false, false},  // too few for a barcode
      {"003000", "7891000003000", false, true},
      {"000300", "7891000003000", false, false},  // six or seven digits only at its end
      {"1000003", "7891000003000", false, false},
      {"10000030", "7891000003000", false, true},
      {"78910000030001", "78910000030001", false, true},
      {"789100000300011", "789100000300011", false, false},  // more than a barcode has
  };
  for (const auto& [digits, value, by_code, by_barcode] : cases) {
    // The search looks for a code only among digits that can be one.
    if (digits.size() <= most_code_digits) {
      const auto code = std::stoll(std::string(digits));
      EXPECT_EQ(holds(store, std::stoll(std::string(value)),
                      [&](Values& values) { return code_begins_with(digits, code, "x", values); }),
                by_code)
          << digits << " as the code " << value;
    }
    const auto pattern = barcode_pattern(digits);
    EXPECT_EQ(pattern && holds(store, std::string(value),
                               [&](Values& values) { return "x like " + placeholder(values, *pattern); }),
              by_barcode)
        << digits << " in the barcode " << value;
  }
}

TEST(QueryFragments, ASearchIsWhatIsTypedWithoutTheBlanksAround) {
  for (const auto& [typed, searched] :
       std::initializer_list<std::pair<std::optional<std::string>, std::optional<std::string_view>>>{
           {std::nullopt, std::nullopt}, {"", std::nullopt}, {" \t ", std::nullopt}, {" caneca azul ", "caneca azul"}})
    EXPECT_EQ(search_text(typed), searched) << typed.value_or("(none)");
  for (const auto& [text, digits] : {std::pair{"0123", true}, {"12a", false}, {"1 2", false}, {"١٢", false}})
    EXPECT_EQ(is_all_digits(text), digits) << text;
}

}  // namespace
}  // namespace zr_store::queries
