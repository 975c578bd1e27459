#pragma once

#include <string>
#include <vector>

#include "zr_base/text.h"

namespace zr_desktop {

inline constexpr std::string_view middle_dot = " · ";

/// Those that are not empty.
inline std::string joined(std::vector<std::string> pieces, std::string_view separator = middle_dot) {
  std::erase(pieces, "");
  return zr_base::text::join(pieces, separator);
}

}  // namespace zr_desktop
