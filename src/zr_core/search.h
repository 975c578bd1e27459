#pragma once

#include <set>
#include <string>
#include <vector>

namespace zr_core::search {

/// A search key: upper case, without Portuguese accents, with single blanks. Both a typed text and the stored text that
/// it is looked for in are made keys by this one function, so that a name typed as it is shown finds itself. The
/// store's indexes of the customers' names in the office's order hold what it gives (`match_key`): a change to what
/// it gives needs a migration that builds them again.
std::string normalize(std::string_view text);
/// A search key that keeps accents and in which case no longer matters (by the full case folding), composed and with
/// single blanks, as the product search compares names. Likewise made of both the typed and the stored text.
std::string lowered_key(std::string_view text);

/// "Santa Bárbara d'Oeste", "Embu-Guaçu"
std::string title_case_place(std::string_view name);
/// The first character in upper case, also after each hyphen when `after_hyphens`.
std::string capitalise(std::string_view word, bool after_hyphens = false);

std::vector<std::string> sorted_texts(const std::set<std::string>& texts);

}  // namespace zr_core::search
