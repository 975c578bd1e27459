#pragma once

#include <string>
#include <vector>

#include "zr_base/text.h"
#include "zr_desktop/i18n/translations.h"

namespace zr_desktop {

inline constexpr std::string_view middle_dot = " · ";

/// Those that are not empty, each apart from the others: one written from right to left cannot draw its neighbour
/// to its other side.
inline std::string joined(std::vector<std::string> pieces, std::string_view separator = middle_dot) {
  std::erase(pieces, "");
  for (auto& piece : pieces) piece = zr_base::text::isolated(piece);
  return zr_base::text::join(pieces, separator);
}

/// A city with its state, as one word of a longer line: the line breaks before it or after it, not inside it.
inline std::string place_text(std::string city, std::string state) {
  return zr_base::text::replace_all(joined({std::move(city), std::move(state)}, " / "), " ", "\u00a0");
}

/// An e-mail address that a narrow cell breaks after its "@" or before a point, rather than before its last letter.
inline std::string breakable_address(std::string_view address) {
  return zr_base::text::replace_all(zr_base::text::replace_all(address, "@", "@\u200b"), ".", "\u200b.");
}

}  // namespace zr_desktop
