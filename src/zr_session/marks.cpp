/*
 * Replaces the stock line of the same kind and day where it stands, or appends a new one.
 */
#include "zr_session/marks.h"

#include <algorithm>

namespace zr_session {

void StockAlertMarks::put_line(StockLine line) {
  const auto same =
      std::ranges::find_if(lines, [&](const StockLine& old) { return old.kind == line.kind && old.day == line.day; });
  (same == lines.end() ? lines.emplace_back() : *same) = std::move(line);
}

}  // namespace zr_session
