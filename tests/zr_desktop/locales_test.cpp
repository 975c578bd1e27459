#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/files.h"
#include "zr_base/json.h"
#include "zr_base/text.h"
#include "zr_desktop/i18n/translations.h"

namespace zr_desktop::i18n {
namespace {

using Texts = std::map<std::string, std::string>;

Texts texts_of(const nlohmann::json& tree) {
  Texts texts;
  const auto leaves = tree.flatten();
  for (const auto& [pointer, text] : leaves.items())
    texts.emplace(zr_base::text::replace_all(pointer.substr(1), "/", "."), text.get<std::string>());
  return texts;
}

Texts texts_of(Language language) { return texts_of(load_language(language).value()); }

/// The Portuguese texts as the checkout holds them, for the tests that read its sources: both are then of one moment,
/// whereas the texts built in are those of the last build, older than the sources once a merge or a rebase moved them.
Texts texts_in_checkout() {
  auto tree = nlohmann::json::object();
  for (const auto* layer : {"base", "desktop"}) {
    const auto file = zr_test::source_dir() / "assets/locales" / layer / "pt-BR.json";
    tree.merge_patch(zr_base::parse_json(zr_test::read_file(file)).value());
  }
  return texts_of(tree);
}

std::set<std::string> placeholders(const std::string& text) {
  std::set<std::string> names;
  for (auto open = text.find("{{"); open != text.npos; open = text.find("{{", open + 1))
    names.insert(text.substr(open, text.find("}}", open) - open));
  return names;
}

/// The string literals made of two or more dotted words. One that ends in a dot, as "a.b." or the start of "a.b.{}",
/// is a prefix that the code completes.
std::vector<std::string> dotted_literals(const std::string& source) {
  constexpr auto key_letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.";
  std::vector<std::string> literals;
  for (auto quote = source.find('"'); quote != source.npos; quote = source.find('"', quote + 1)) {
    const auto end = source.find_first_not_of(key_letters, quote + 1);
    if (end == source.npos || (source[end] != '"' && source[end] != '{')) continue;
    auto literal = source.substr(quote + 1, end - quote - 1);
    if (literal.find('.') != literal.npos) literals.push_back(std::move(literal));
  }
  return literals;
}

bool has_prefix(const Texts& texts, const std::string& prefix) {
  const auto next = texts.lower_bound(prefix);
  return next != texts.end() && next->first.starts_with(prefix);
}

/// Its first word is a family of texts, and it is neither a file's name nor one of the back office's procedures.
bool is_meant_as_key(const std::string& literal, const Texts& texts, const std::set<std::string>& procedures) {
  return has_prefix(texts, literal.substr(0, literal.find('.') + 1)) && !literal.ends_with(".json") &&
         !procedures.contains(literal);
}

std::set<std::string> literals_below(std::string_view folder) {
  std::set<std::string> literals;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(zr_test::source_dir() / folder))
    if (entry.is_regular_file())
      for (auto& literal : dotted_literals(zr_test::read_file(entry.path()))) literals.insert(std::move(literal));
  return literals;
}

TEST(Locales, HaveTheSameKeysAndPlaceholders) {
  const auto portuguese = texts_of(Language::PtBr);
  for (const auto language : {Language::En, Language::Es}) {
    SCOPED_TRACE(zr_base::enum_name(language));
    const auto other = texts_of(language);
    for (const auto& [key, text] : other) EXPECT_TRUE(portuguese.contains(key) && !text.empty()) << key;
    for (const auto& [key, text] : portuguese) {
      ASSERT_TRUE(other.contains(key) && !text.empty()) << key;
      EXPECT_EQ(placeholders(other.at(key)), placeholders(text)) << key;
    }
  }
}

TEST(Locales, HoldEveryKeyThatTheSourcesName) {
  const auto texts = texts_in_checkout();
  const auto procedures = literals_below("src/zr_api");
  auto keys = literals_below("src");
  std::erase_if(keys, [&](const auto& literal) { return !is_meant_as_key(literal, texts, procedures); });
  ASSERT_FALSE(keys.empty());
  for (const auto& key : keys) {
    const bool is_plural = texts.contains(key + "_one") && texts.contains(key + "_other");
    EXPECT_TRUE(texts.contains(key) || is_plural || has_prefix(texts, key.ends_with('.') ? key : key + '.')) << key;
  }
}

/// Where the number governs no word that changes with it.
bool counts_nothing(const std::string& key) {
  // "1.172 no total", "e mais 3"; a code is doubled on two rows or more.
  return key == "orders.count" || key == "stockAlerts.more" || key == "orders.sheet.issues.duplicate_code";
}

TEST(Locales, GiveEveryCountedWordItsPluralForms) {
  // A count followed by a word, not by another number, a symbol, a bracket or the unit's abbreviation "un".
  const std::regex counted_word(
      R"(\{\{(count|total|formatted|days|customers|quantity)\}\} (?!un\b)[^\s0-9{(:\-\xC2\xE2])");
  for (const auto language : {Language::PtBr, Language::En, Language::Es}) {
    SCOPED_TRACE(zr_base::enum_name(language));
    const auto texts = texts_of(language);
    for (const auto& [key, text] : texts) {
      if (key.ends_with("_one")) {
        EXPECT_TRUE(texts.contains(key.substr(0, key.size() - 4) + "_other")) << key;
      } else if (key.ends_with("_other")) {
        EXPECT_TRUE(texts.contains(key.substr(0, key.size() - 6) + "_one")) << key;
      } else if (!counts_nothing(key)) {
        EXPECT_FALSE(std::regex_search(text, counted_word)) << key << ": " << text;
      }
    }
  }
}

TEST(Locales, CallABillByTheLanguagesOwnWord) {
  // "Título" is the Portuguese bill; in Spanish it is a title, and the bills are "cuentas" on every other line.
  const std::pair<Language, std::vector<std::string>> foreign[] = {{Language::Es, {"título", "Título"}},
                                                                   {Language::En, {"título", "cuenta"}}};
  for (const auto& [language, words] : foreign)
    for (const auto& [key, text] : texts_of(language))
      for (const auto& word : words) EXPECT_FALSE(zr_base::text::contains(text, word)) << key << ": " << text;
}

TEST(Locales, AreAskedForTheirPluralFormsByCount) {
  const auto texts = texts_in_checkout();
  // A plain lookup of a plural key would show the key itself.
  const std::regex plain_lookup(R"re(\bt(?:_with)?\(\s*"([A-Za-z_.]+)")re");
  for (const auto& entry : std::filesystem::recursive_directory_iterator(zr_test::source_dir() / "src")) {
    if (!entry.is_regular_file()) continue;
    const auto source = zr_test::read_file(entry.path());
    for (std::sregex_iterator at(source.begin(), source.end(), plain_lookup), end; at != end; ++at)
      EXPECT_FALSE(texts.contains((*at)[1].str() + "_one")) << (*at)[1] << " in " << entry.path().filename();
  }
}

}  // namespace
}  // namespace zr_desktop::i18n
