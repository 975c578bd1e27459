/*
 * Turns classification names into readable text and works out which ones to offer as filters.
 * `title_case` gathers one word at a time and writes it out at a separator, and
 * `classification_path` joins the levels it has titled. `classification_options` makes one pass
 * over the paths, with sets to drop duplicates.
 */
#include "zr_core/classifications.h"

#include <algorithm>

#include "zr_base/text.h"
#include "zr_core/search.h"

namespace zr_core {

namespace text = zr_base::text;

std::string title_case(std::string_view name) {
  constexpr std::string_view connectors[] = {"e", "de", "da", "do", "em", "das", "dos", "com", "para"};
  std::string titled, word;
  bool is_first = true;
  const auto end_word = [&] {
    if (word.empty()) return;
    // The exchange comes first in the condition so that it runs for each word; a connector that
    // opens the name is thus capitalised: "DE CASA" gives "De Casa".
    const bool stays = !std::exchange(is_first, false) && std::ranges::find(connectors, word) != std::end(connectors);
    titled += stays ? word : search::capitalise(word);
    word.clear();
  };
  for (const char32_t character : text::decode(text::to_lower(text::trim(name)))) {
    const bool separates = text::is_white_space(character) || character == '/';
    if (separates) end_word();
    text::append(separates ? titled : word, character);
  }
  // The last word has no separator after it, so it is still waiting here.
  end_word();
  return titled;
}

std::string classification_path(const ClassificationPath& path) {
  std::string line = title_case(path.level1);
  for (const auto& level : {path.level2, path.level3})
    if (level) line += " › " + title_case(*level);
  return line;
}

Classifications classification_options(const std::vector<ClassificationPath>& paths, const Classifications& chosen) {
  // An empty choice allows everything, while a missing level matches no choice that holds values.
  const auto allows = [](const std::vector<std::string>& values, const std::optional<std::string>& level) {
    return values.empty() || std::find(values.begin(), values.end(), level) != values.end();
  };
  std::set<std::string> segments, categories(chosen.categories.begin(), chosen.categories.end()),
      collections(chosen.collections.begin(), chosen.collections.end());
  for (const auto& path : paths) {
    segments.insert(path.level1);
    // A path outside the chosen segments still offers its segment, but not its category or
    // collection.
    if (!allows(chosen.segments, path.level1)) continue;
    if (path.level2) categories.insert(*path.level2);
    if (path.level3 && allows(chosen.categories, path.level2)) collections.insert(*path.level3);
  }
  return {search::sorted_texts(segments), search::sorted_texts(categories), search::sorted_texts(collections)};
}

}  // namespace zr_core
