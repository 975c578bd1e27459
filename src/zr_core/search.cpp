/*
 * Makes the keys by which names are searched and sorted, and the capitals with which places are
 * shown. Search keys and sort keys share `fold_accent`, which parts a letter from its accent:
 * `normalize` drops the accent, while `sort_key` keeps it as a later tie-break.
 */
#include "zr_core/search.h"

#include <algorithm>

#include "zr_base/text.h"

namespace zr_core::search {
namespace {

namespace text = zr_base::text;

struct Folded {
  char32_t letter;
  /// None, acute, grave, circumflex, tilde, diaeresis, cedilla.
  int mark;
};

// The letter comes back in lower case: both U+00E3 and U+00C3 reach index 3, which gives 'a' with
// mark 4, the tilde. A blank in the table means no base letter, and the character is returned as
// it is.
Folded fold_accent(char32_t character) {
  // From U+00E0 to U+00FC; the capitals lie 0x20 lower.
  constexpr std::string_view letters = "aaaaa  ceeeeiiii nooooo  uuuu";
  constexpr std::string_view marks = "21345  621352135 421345  2135";
  if (character >= 'A' && character <= 'Z') return {character + ('a' - 'A'), 0};
  // Below 0xE0 this wraps to a huge number, which the size test then turns away.
  const std::size_t index = (character | 0x20) - 0xE0;
  if (character < 0xC0 || index >= letters.size() || letters[index] == ' ') return {character, 0};
  return {static_cast<char32_t>(letters[index]), marks[index] - '0'};
}

// Orders white space, punctuation by its place in the list, digits, letters, then the rest.
std::pair<int, char32_t> primary_key(char32_t character) {
  constexpr std::u32string_view punctuation = U"_-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$";
  if (text::is_white_space(character)) return {0, 0};
  if (const auto place = punctuation.find(character); place != punctuation.npos) return {1, place};
  if (text::is_ascii_digit(character)) return {2, character};
  return text::is_alphabetic(character) ? std::pair(3, fold_accent(character).letter) : std::pair(4, character);
}

// Tuples compare part by part, so accents count only when all letters are equal, and capitals only
// after that: "avo", "Avo", "avó". The last part is a view, so the text must outlive its key.
auto sort_key(std::string_view option) {
  std::vector<std::pair<int, char32_t>> letters;
  std::vector<int> accents, capitals;
  for (const char32_t character : text::decode(option)) {
    const std::string alone = text::encode({&character, 1});
    letters.push_back(primary_key(character));
    accents.push_back(fold_accent(character).mark);
    capitals.push_back(text::to_lower(alone) != alone);
  }
  return std::tuple(letters, accents, capitals, option);
}

/// Most names are ASCII, which needs no tables, and the stores make keys of every name they hold.
bool is_ascii(std::string_view text) {
  return std::ranges::all_of(text, [](char byte) { return static_cast<unsigned char>(byte) < 0x80; });
}

/// Composed, so that an accent sent apart from its letter is taken with it.
std::string composed(std::string_view text) { return is_ascii(text) ? std::string(text) : text::composed(text); }

}  // namespace

std::string normalize(std::string_view typed) {
  const std::string whole = composed(typed);
  std::string key;
  for (const auto word : text::words(whole)) {
    if (!key.empty()) key += ' ';
    for (const char32_t character : text::decode(word)) text::append(key, fold_accent(character).letter);
  }
  return text::to_upper(key);
}

std::string lowered_key(std::string_view text) {
  // ASCII has nothing to compose and folds to plain lower case, so both ways agree.
  const std::string folded = is_ascii(text) ? text::ascii_lower(text) : text::case_folded(text);
  std::string key;
  for (const auto word : text::words(folded)) key.append(key.empty() ? "" : " ").append(word);
  return key;
}

// The rest of each part keeps its case, so callers lower it first if they need to.
std::string capitalise(std::string_view word, bool after_hyphens) {
  std::vector<std::string> parts;
  for (const auto part : after_hyphens ? text::split(word, '-') : std::vector{word}) {
    const auto first = text::first_chars(part, 1);
    parts.push_back(text::to_upper(first).append(part.substr(first.size())));
  }
  return text::join(parts, "-");
}

std::string title_case_place(std::string_view name) {
  constexpr std::string_view connectors[] = {"e", "da", "de", "do", "das", "dos"};
  const std::string lower = text::to_lower(name);
  std::vector<std::string> words;
  for (const auto word : text::words(lower)) {
    // A connector that opens the name still gets its capital.
    if (!words.empty() && std::ranges::find(connectors, word) != std::end(connectors))
      words.emplace_back(word);
    else
      words.push_back(word.size() > 2 && word.starts_with("d'") ? "d'" + capitalise(word.substr(2))
                                                                : capitalise(word, true));
  }
  return text::join(words, " ");
}

std::vector<std::string> sorted_texts(const std::set<std::string>& texts) {
  std::vector<decltype(sort_key(""))> keys;
  // The keys point into `texts`, which stays alive until the copies below are made.
  for (const auto& option : texts) keys.push_back(sort_key(option));
  std::ranges::sort(keys);
  std::vector<std::string> sorted;
  for (const auto& key : keys) sorted.emplace_back(std::get<std::string_view>(key));
  return sorted;
}

}  // namespace zr_core::search
