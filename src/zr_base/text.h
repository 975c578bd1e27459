#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zr_base/result.h"

/// All text is UTF-8, and a "character" is a code point. Nothing here depends on the process's locale.
namespace zr_base::text {

/// Bytes that are not UTF-8 read as U+FFFD.
std::u32string decode(std::string_view text);
std::string encode(std::u32string_view characters);
void append(std::string& text, char32_t character);
bool is_utf8(std::string_view bytes);

std::size_t char_count(std::string_view text);
std::string_view first_chars(std::string_view text, std::size_t count);

bool is_white_space(char32_t character);
bool is_alphabetic(char32_t character);
bool is_numeric(char32_t character);
bool is_control(char32_t character);
/// Of the characters that are not seen but change how others show: bidirectional marks, joiners, the soft hyphen.
bool is_format(char32_t character);
/// Of a text from outside that goes inside one of ours: without its own embeddings and overrides, or the isolates it
/// leaves open or closes without opening; and, when it holds letters or digits written from right to left, set apart
/// in an isolate of its own (U+2068 to U+2069), so that it cannot reorder what stands beside it, nor take its order.
std::string isolated(std::string_view text);
/// Embeddings and overrides left out, and only the isolates that are closed kept: each part of the text then takes the
/// direction of its own letters, and no part that of the rest.
std::string contained_directions(std::string_view text);
/// Without the isolates' marks: what a screen reader reads, and what is found by its words.
std::string without_isolates(std::string_view text);
constexpr bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }
constexpr bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

/// The full mappings: one character may become several ("ß" gives "SS", "İ" gives "i" and a combining dot).
std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);
/// In canonical composition (NFC): an accent typed or sent apart from its letter joins it.
std::string composed(std::string_view text);
/// Composed and with the full case folding, in which texts that differ only in case are the same ("ß" and "SS" give
/// "ss", "ﬁ" gives "fi", a final sigma is a sigma).
std::string case_folded(std::string_view text);
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);
std::string ascii_digits(std::string_view text);

std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);
inline bool is_blank(std::string_view text) { return trim_start(text).empty(); }
inline bool contains(std::string_view text, std::string_view piece) { return text.find(piece) != text.npos; }

/// Empty pieces are kept.
std::vector<std::string_view> split(std::string_view text, char separator);
/// The runs between white space.
std::vector<std::string_view> words(std::string_view text);
std::string join(const std::vector<std::string>& pieces, std::string_view separator);
std::string replace_all(std::string_view text, std::string_view from, std::string_view to);
std::string to_hex(std::string_view bytes);

/// An optional sign and digits, nothing else.
std::optional<std::int64_t> parse_integer(std::string_view text);
/// A decimal literal with an optional exponent, or "inf", "infinity" or "nan". Nothing is trimmed.
Result<double> parse_float(std::string_view text);

}  // namespace zr_base::text
