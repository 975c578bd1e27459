#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zr_ui::components {

/// Of the first and the last word; "?" when there is none.
std::string initials(std::string_view name);
/// A preview: the first lines, cut at a word before 240 characters, with an ellipsis where anything is left out.
std::string clip_text(std::string_view text, std::size_t max_lines);
/// The number that the first nine digits of a text make.
std::uint64_t parse_digits(std::string_view text);

}  // namespace zr_ui::components
