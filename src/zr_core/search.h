#pragma once

#include <compare>
#include <set>
#include <string>
#include <vector>

namespace zr_core::search {

/// A search key: upper case, without Portuguese accents, with single blanks.
std::string normalize(std::string_view text);
/// A stored text as search keys are looked for in it: ASCII letters in upper case and the Portuguese accented letters
/// as their letter in upper case, as `normalize` folds them; every other byte as it is. A key holds no such letter in
/// lower case or with an accent, so it is part of this exactly when the text holds it in any case and with any accents.
std::string match_key(std::string_view text);

/// "Santa Bárbara d'Oeste", "Embu-Guaçu"
std::string title_case_place(std::string_view name);
/// The first character in upper case, also after each hyphen when `after_hyphens`.
std::string capitalise(std::string_view word, bool after_hyphens = false);

/// As a reader of Portuguese expects: by letters, then accents, then case, then bytes.
std::strong_ordering compare_texts(std::string_view a, std::string_view b);
std::vector<std::string> sorted_texts(const std::set<std::string>& texts);

}  // namespace zr_core::search
