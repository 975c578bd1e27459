#include <gtest/gtest.h>

#include <random>

#include "zr_store/text_index.h"

namespace {

using zr_store::TextIndex;

TextIndex index_of(const std::vector<std::string>& texts) {
  TextIndex::Builder builder;
  for (const auto& text : texts) builder.add(text);
  return std::move(builder).build();
}

/// What looking at every text in turn finds.
std::vector<TextIndex::Entry> read_through(const std::vector<std::string>& texts, std::string_view part) {
  std::vector<TextIndex::Entry> found;
  for (TextIndex::Entry entry = 0; entry < texts.size(); ++entry)
    if (texts[entry].find(part) != std::string::npos) found.push_back(entry);
  return found;
}

TEST(TextIndex, FindsWhatReadingEveryTextFinds) {
  const std::vector<std::string> texts{"caneca porcelana", "",  "ab", "abcxbcd", "xícara de vidro", "aaaa", "caneca",
                                       "vidro canelado",   "a", "bc"};
  const auto index = index_of(texts);
  ASSERT_EQ(index.size(), texts.size());
  // Parts shorter than a piece, parts whose pieces lie apart ("abcd" in "abcxbcd"), parts that run from the end of one
  // text into the next ("aba", "abbc"), a piece held twice, a piece of a letter of two bytes, and nothing at all.
  for (const std::string_view part :
       {"",      "a",      "ab",    "bc",  "abc", "abcd",  "bcd",     "aba",   "abbc", "aaa",
        "aaaaa", "caneca", "canec", "ane", "í",   "ícara", "cara de", "vidro", "zzz",  "b"})
    EXPECT_EQ(index.holding(part), read_through(texts, part)) << part;
  for (TextIndex::Entry entry = 0; entry < texts.size(); ++entry) EXPECT_EQ(index.text(entry), texts[entry]);
}

TEST(TextIndex, FindsWhatReadingEveryTextFindsAmongManyAlike) {
  // Few letters, so that texts share most pieces and hold them in every order.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> letter('a', 'd'), length(0, 12);
  std::vector<std::string> texts(3000);
  for (auto& text : texts) {
    text.resize(static_cast<std::size_t>(length(random)));
    for (auto& byte : text) byte = static_cast<char>(letter(random));
  }
  const auto index = index_of(texts);
  for (int asked = 0; asked < 300; ++asked) {
    std::string part(static_cast<std::size_t>(1 + asked % 7), ' ');
    for (auto& byte : part) byte = static_cast<char>(letter(random));
    ASSERT_EQ(index.holding(part), read_through(texts, part)) << part;
  }
}

TEST(TextIndex, FindsTextsFarApart) {
  // Steps between holders of one, two, three and four bytes.
  std::vector<std::string> texts(2'200'000, "abc");
  for (const auto entry : {0, 1, 129, 20'000, 2'199'999}) texts[entry] = "abc xyz";
  const auto index = index_of(texts);
  EXPECT_EQ(index.holding("xyz"), (std::vector<TextIndex::Entry>{0, 1, 129, 20'000, 2'199'999}));
  EXPECT_EQ(index.holding("c xy"), (std::vector<TextIndex::Entry>{0, 1, 129, 20'000, 2'199'999}));
  EXPECT_EQ(index.holding("abc").size(), texts.size());
}

TEST(TextIndex, EmptyHoldsNothingAndFindsNothing) {
  const auto index = index_of({});
  EXPECT_EQ(index.size(), 0u);
  EXPECT_TRUE(index.holding("").empty());
  EXPECT_TRUE(index.holding("abc").empty());
  EXPECT_TRUE(index.holding("a").empty());
}

}  // namespace
