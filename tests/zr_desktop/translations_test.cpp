/*
 * Checks how a key and a language become words on the screen, with the small table of sample() for
 * the fine rules and the loaded words where a real key matters. A lookup takes the chosen
 * language's text or else the English one, a plural picks its form by the count, and arguments are
 * filled into what was found. Other tests follow a value into its sentence: how a number is
 * grouped, and how a name written from right to left is set apart.
 */
#include "zr_desktop/i18n/translations.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "zr_base/json.h"
#include "zr_desktop/screens/shared/words.h"

namespace zr_desktop::i18n {
namespace {

using zr_base::Json;

Json json(std::string_view text) { return zr_base::parse_json(text).value(); }

// The table holds box alone, so another key, such as nav.orders, has to come from English; the
// language given still decides plural forms and grouping.
Translations sample(Language language) {
  return {language, json(R"({"box": {"size_one": "{{count}} box", "size_other": "{{count}} boxes",
                                     "bare": "{{count}} of {{count}} for {{name}}"}})")};
}

TEST(Translations, ShowsTheChosenLanguage) {
  for (auto [language, text] :
       {std::pair{Language::PtBr, "Filial"}, {Language::En, "Branch"}, {Language::Es, "Sucursal"}}) {
    const auto t = Translations::load(language).value();
    EXPECT_EQ(t.language(), language);
    EXPECT_EQ(t("orders.form.branch"), text);
  }
}

TEST(Translations, AWordAndTheNumberItNamesAreNotBrokenApart) {
  // The customer's line on the order's terms wraps at its spaces, and "Tabla" above "1" reads as two things.
  for (const auto language : {Language::PtBr, Language::En, Language::Es}) {
    const auto t = Translations::load(language).value();
    const std::string table = t("orders.form.steps.priceTable", {{"table", "1"}});
    EXPECT_THAT(table, testing::EndsWith("\u00a01")) << table;
    EXPECT_THAT(table, testing::Not(testing::HasSubstr(" "))) << table;
  }
}

TEST(Translations, ALanguageReadAheadIsTakenOnceAndAnotherIsReadAtOnce) {
  Translations::read_ahead(Language::Es);
  // Asked for meanwhile, another language does not wait for it or take it.
  EXPECT_EQ(Translations(Language::En)("orders.form.branch"), "Branch");
  // The first turn may take what was read ahead; by the second it has been taken, and the words
  // must be read again with the same result.
  for (int time = 0; time < 2; ++time) {
    const Translations t(Language::Es);
    EXPECT_EQ(t.language(), Language::Es);
    EXPECT_EQ(t("orders.form.branch"), "Sucursal") << time;
  }
}

TEST(Translations, FallsBackToEnglishAndThenToTheKey) {
  const auto t = sample(Language::PtBr);
  EXPECT_EQ(t("nav.orders"), "Orders");
  EXPECT_TRUE(t.has("nav.orders"));
  // A key must name a text exactly: box is an object, box.size exists only as its _one and _other
  // forms, and a stray dot or capital is no match. The key then comes back as it is, its own
  // braces unfilled even when a count is given.
  for (const auto* key : {"box", "box.size", "box.bare.", "Box.bare", "", "box.{{count}}"}) {
    EXPECT_FALSE(t.has(key)) << key;
    EXPECT_EQ(t(key), key);
    EXPECT_EQ(t(key, {{"count", 3}}), key);
  }
  EXPECT_EQ(t.plural("box.{{count}}", 3), "box.{{count}}");
}

TEST(Translations, FillsEveryPlaceholderThatHasAnArgument) {
  const auto t = sample(Language::En);
  EXPECT_EQ(t("box.bare", {{"count", 0}, {"name", "João"}}), "0 of 0 for João");
  EXPECT_EQ(t("box.bare", {{"count", "3"}, {"unused", "x"}}), "3 of 3 for {{name}}");
  EXPECT_EQ(t.plural("box.bare", 1200, {{"name", "{{name}}"}}), "1,200 of 1,200 for {{name}}");
}

// U+2068 opens an isolate and U+2069 closes it. A balanced pair inside a name is kept, a lone mark
// is dropped, and a name with nothing written from right to left gets no isolate.
TEST(Translations, SetsAValueWrittenFromRightToLeftApartFromTheSentenceAroundIt) {
  const auto t = sample(Language::En);
  // A name can neither reorder the sentence nor, by a mark of its own, open or close the isolate that holds it.
  for (auto [name, filled] : {std::pair{"\u05e9\u05dc\u05d5\u05dd 12", "\u2068\u05e9\u05dc\u05d5\u05dd 12\u2069"},
                              {"\u0645\u062a\u062c\u0631\u2069 (2)", "\u2068\u0645\u062a\u062c\u0631 (2)\u2069"},
                              {"\u2067\u05d0\u2069 b", "\u2068\u2067\u05d0\u2069 b\u2069"},
                              {"Caneca\u202e azul", "Caneca azul"},
                              {"Caneca\u2066 azul", "Caneca azul"},
                              {"José", "José"}})
    EXPECT_EQ(t("box.bare", {{"count", 3}, {"name", name}}), std::string("3 of 3 for ") + filled) << name;
}

TEST(Words, EachPieceOfALineStandsApartFromTheOthers) {
  // The tax id after a name written from right to left would be drawn to its other side, and read as part of it.
  EXPECT_EQ(joined({"\u05e9\u05dc\u05d5\u05dd 7", "", "11.222.333/0001-81"}),
            "\u2068\u05e9\u05dc\u05d5\u05dd 7\u2069 \u00b7 11.222.333/0001-81");
  EXPECT_EQ(joined({"Empório", "SP"}), "Empório · SP");
}

TEST(Translations, ZeroIsSingularOnlyInPortugueseAndCountsAreGrouped) {
  using enum Language;
  // Spanish leaves four digits together and groups five: 1171, but 12.345.
  for (auto [language, count, text] : {std::tuple{PtBr, 0, "0 box"},
                                       {PtBr, 1, "1 box"},
                                       {PtBr, 2, "2 boxes"},
                                       {PtBr, -1, "-1 boxes"},
                                       {En, 0, "0 boxes"},
                                       {En, 1, "1 box"},
                                       {Es, 0, "0 boxes"},
                                       {Es, 1, "1 box"},
                                       {PtBr, 1171, "1.171 boxes"},
                                       {En, 1171, "1,171 boxes"},
                                       {Es, 1171, "1171 boxes"},
                                       {Es, 12345, "12.345 boxes"}})
    EXPECT_EQ(sample(language).plural("box.size", count), text);
}

TEST(Translations, TheOverlayMergesObjectsAndReplacesAnythingElse) {
  // Only c is an object on both sides, so it alone is merged: x stays 3, y becomes 7 and z is
  // added. Where the kinds differ, as for a and b, the second value replaces the first whole.
  EXPECT_EQ(merge(json(R"({"a": {"x": "1"}, "b": "2", "c": {"x": "3", "y": "4"}})"),
                  json(R"({"a": "5", "b": {"x": "6"}, "c": {"y": "7", "z": {"x": "8"}}})")),
            json(R"({"a": "5", "b": {"x": "6"}, "c": {"x": "3", "y": "7", "z": {"x": "8"}}})"));
  EXPECT_EQ(Translations(Language::En)("products.share.pickTitle"), "Which price to copy?");
}

}  // namespace
}  // namespace zr_desktop::i18n
