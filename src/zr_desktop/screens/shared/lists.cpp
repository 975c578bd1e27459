/*
 * Holds a search back until typing pauses: each keystroke starts a new 300 ms wait, and only the
 * latest one's token is accepted.
 */
#include "zr_desktop/screens/shared/lists.h"

#include "zr_base/text.h"

namespace zr_desktop {

Task<SearchSettled> Search::type(std::string text) {
  typed = std::move(text);
  return Task<SearchSettled>::delay(std::chrono::milliseconds(300), {pause.start()});
}

bool Search::settle(SearchSettled settled) { return pause.is(settled.token) && apply_now(); }

bool Search::is_settled() const { return !pause.pending() && zr_base::text::trim(typed) == applied; }

bool Search::apply_now() {
  pause.cancel();
  // Typing "ana " after "ana" trims to the same text, so nothing is reloaded.
  const std::string before = std::exchange(applied, zr_base::text::trim(typed));
  return before != applied;
}

}  // namespace zr_desktop
