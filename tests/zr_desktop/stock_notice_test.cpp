/*
 * Checks the whole wording of a restock notice in three languages, the joining word and the number
 * of names left over included.
 */
#include <gmock/gmock.h>

#include "zr_desktop/screens/notices/notices.h"

namespace zr_desktop::screens::notices {
namespace {

using enum zr_core::Language;

// The office's own notices write the count bare, whatever the language groups in other numbers.
TEST(StockNotice, NamesThreeProductsAndCountsTheRestWithoutGrouping) {
  // The number in the text is the count less the three names shown: 1003 names leave 1000, with no
  // separator, and exactly 3 leave no tail at all. A grouped 12345 would fail the Spanish case.
  const std::tuple<zr_core::Language, std::size_t, const char*> cases[] = {{PtBr, 3, "A, B, C"},
                                                                           {En, 5, "A, B, C and 2 more"},
                                                                           {PtBr, 1003, "A, B, C e mais 1000"},
                                                                           {En, 1003, "A, B, C and 1000 more"},
                                                                           {Es, 12348, "A, B, C y 12345 más"}};
  for (const auto& [language, count, text] : cases) {
    std::vector<std::string> names{"A", "B", "C"};
    while (names.size() < count) names.push_back(std::to_string(names.size()));
    const Translations t(language);
    EXPECT_EQ(notice_text(t, {.kind = "restock", .names = names}).text, text) << count;
  }
}

}  // namespace
}  // namespace zr_desktop::screens::notices
