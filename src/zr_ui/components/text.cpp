/*
 * Shortens and reads texts for the components: initials from a name, a clipped body, and a number
 * out of mixed text.
 */
#include "zr_ui/components/text.h"

#include <algorithm>

#include "zr_base/text.h"

namespace zr_ui::components {

namespace text = zr_base::text;

// Uses the first and last words: "north sea oil" gives "NO", and a single word gives one letter.
std::string initials(std::string_view name) {
  const auto words = text::words(name);
  if (words.empty()) return "?";
  const auto initial = [](std::string_view word) { return text::to_upper(text::first_chars(word, 1)); };
  return initial(words.front()) + (words.size() > 1 ? initial(words.back()) : "");
}

std::string clip_text(std::string_view whole, std::size_t max_lines) {
  constexpr std::size_t max_characters = 240;
  const std::string unix_lines = text::replace_all(whole, "\r\n", "\n");
  auto lines = text::split(unix_lines, '\n');
  // A final line break would otherwise count as a line, and three full lines would get an ellipsis
  // with nothing left out.
  if (lines.back().empty()) lines.pop_back();
  // A blank line kept at the end would leave the ellipsis alone on it.
  const std::string joined(
      text::trim_end(text::join({lines.begin(), lines.begin() + std::min(max_lines, lines.size())}, "\n")));
  if (text::char_count(joined) <= max_characters) return lines.size() > max_lines ? joined + "…" : joined;

  auto kept = text::decode(text::first_chars(joined, max_characters));
  // Cuts after the last white space so that no word is left in part; the blank itself is trimmed
  // below. Without any, the cut stays at 240 characters.
  if (const auto blank = std::find_if(kept.rbegin(), kept.rend(), text::is_white_space); blank != kept.rend())
    kept.erase(blank.base(), kept.end());
  return std::string(text::trim_end(text::encode(kept))) + "…";
}

// At most nine digits are parsed, so the result never exceeds 999,999,999; without digits it is 0.
std::uint64_t parse_digits(std::string_view mixed) {
  return text::parse_integer(text::ascii_digits(mixed).substr(0, 9)).value_or(0);
}

}  // namespace zr_ui::components
