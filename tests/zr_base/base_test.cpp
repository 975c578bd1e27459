/*
 * Checks the basic helpers the rest builds on: text handling in UTF-8, timestamps and the log
 * filter. Most tests are tables of inputs with exact expected outputs, chosen at the borders where
 * a shortcut for ASCII or a lenient parser would go wrong. Nothing is shared between the tests.
 */
#include <cmath>

#include <gmock/gmock.h>

#include "zr_base/clock.h"
#include "zr_base/log.h"
#include "zr_base/text.h"

namespace zr_base {
namespace {

TEST(Text, WorksOnCharactersNotBytes) {
  EXPECT_EQ(text::to_lower("CERÂMICA"), "cerâmica");
  // `@` and `[` are the neighbours of A and Z, so a range off by one would change them. A byte
  // that is not UTF-8 becomes U+FFFD.
  EXPECT_EQ(text::to_lower("@AZ[ ÉΩ\x01z\xff"), "@az[ éω\x01z\uFFFD");
  EXPECT_EQ(text::first_chars("ação", 3), "açã");
  // Trimming takes Unicode spaces too, here the no-break and the ideographic one.
  EXPECT_EQ(text::trim("\u00a0\t à\u3000"), "à");
  EXPECT_THAT(text::words(" São\u00a0 José "), testing::ElementsAre("São", "José"));
  EXPECT_EQ(text::decode("a\xff"), U"a\uFFFD");
}

TEST(Text, TellsUtf8FromWhatIsNotWhereverTheFaultLies) {
  // ASCII is passed eight bytes at a time: a fault before, inside and after such a run, and a character across its end.
  const std::string ascii = "Campinas-SP 13010";
  // The text has 17 bytes, two runs of eight and one over, and `at` also reaches the very end.
  for (std::size_t at = 0; at <= ascii.size(); ++at) {
    // In turn: a byte that never occurs, a continuation with no start, two characters cut short,
    // an overlong slash and a surrogate.
    for (std::string_view bad : {"\xff", "\x80", "\xc3", "\xe2\x82", "\xc0\xaf", "\xed\xa0\x80"})
      EXPECT_FALSE(text::is_utf8(ascii.substr(0, at) + std::string(bad) + ascii.substr(at))) << at << " " << bad;
    for (std::string_view good : {"\xc3\xa7", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xef\xbf\xbd"})
      EXPECT_TRUE(text::is_utf8(ascii.substr(0, at) + std::string(good) + ascii.substr(at))) << at << " " << good;
  }
  EXPECT_TRUE(text::is_utf8(""));
  // The length is given because a plain literal would end at its first zero byte.
  EXPECT_TRUE(text::is_utf8({"\0\0\0\0\0\0\0\0\0", 9}));
}

TEST(Text, MapsCaseInFullAndComposes) {
  // One character may become several; a capital stays itself.
  for (auto [text, upper] : {std::pair{"ﬁlé straße", "FILÉ STRASSE"},
                             {"ŉ ǰ ΐ ᾳ ᾈ", "\u02BCN J\u030C \u0399\u0308\u0301 ΑΙ ἈΙ"},
                             {"ẞ İ \u2126 \u212A", "ẞ İ \u2126 \u212A"}})
    EXPECT_EQ(text::to_upper(text), upper) << text;
  for (auto [text, lower] : {std::pair{"İZMİR", "i\u0307zmi\u0307r"}, {"ẞ Ǆ ǅ", "ß ǆ ǆ"}})
    EXPECT_EQ(text::to_lower(text), lower) << text;
  using Texts = std::pair<std::string_view, std::string_view>;
  // Composing may take several steps: A, ring and acute become the single U+01FA. The pair with a
  // zero byte needs explicit lengths, 5 bytes before and 4 after, as `ç` takes two.
  for (auto [text, composed] : {Texts{"Sa\u0303o Jose\u0301", "São José"},
                                {"A\u030a\u0301 \u212b", "\u01FA \u00C5"},
                                {{"a\0c\u0327", 5}, {"a\0ç", 4}},
                                {"a\xff", "a\uFFFD"}})
    EXPECT_EQ(text::composed(text), composed) << text;
}

TEST(Text, ParsesOnlyPlainFloatLiterals) {
  // Values out of range are still literals: too large gives infinity, too small gives 0.
  for (auto [literal, value] : {std::pair{"1e3", 1000.0},
                                {"-.5", -0.5},
                                {"+7", 7},
                                {"-1e999", -INFINITY},
                                {"1e-999", 0},
                                {"INFinity", INFINITY}})
    EXPECT_EQ(text::parse_float(literal), value) << literal;
  // The whole text must be one number, so `1 2` and the unfinished `1e` fail.
  for (auto literal : {".", "+", "+-1", "1 2", "0x10", "1e", "nan(1)"})
    EXPECT_FALSE(text::parse_float(literal)) << literal;
}

TEST(Clock, ReadsAndWritesTimestamps) {
  // 22:30 at three hours behind UTC is 01:30 the next day, which after 29 February is 1 March. The
  // fraction is written with three digits.
  EXPECT_EQ(clock::iso_timestamp(clock::parse_timestamp("2024-02-29T22:30:05.5-03:00").value()),
            "2024-03-01T01:30:05.500Z");
  // 2023 has no 29 February, hour 24 is refused, and a time without an offset is not accepted.
  for (auto text :
       {"2023-02-29T00:00:00Z", "2024-01-01", "2024-01-01T24:00:00Z", "2024-01-01T10:00:00", "2024-01-01T10:00:00.5"})
    EXPECT_FALSE(clock::parse_timestamp(text)) << text;
}

TEST(Log, TheMostSpecificDirectiveDecides) {
  // The longest matching target decides, not the order: `zr_api::client` stays off although
  // `zr_api=info` comes later. The bare `warn` covers targets that no other directive names, such
  // as `zr_store`.
  const auto filter = log::Filter::parse("zr_api::client=off,warn,zr_api=info").value();
  EXPECT_TRUE(filter.allows(log::Level::Info, "zr_api::files"));
  EXPECT_TRUE(filter.allows(log::Level::Warn, "zr_store"));
  EXPECT_FALSE(filter.allows(log::Level::Info, "zr_store"));
  EXPECT_FALSE(filter.allows(log::Level::Error, "zr_api::client"));
  // One unknown level fails the whole filter, even though `warn` before it is valid.
  EXPECT_FALSE(log::Filter::parse("warn,zr_api=loud"));
}

}  // namespace
}  // namespace zr_base
