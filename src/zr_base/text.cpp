/*
 * Handles UTF-8 text: checking, case, direction marks, trimming, splitting and numbers. Work on
 * whole characters goes through `pop_front`, which turns each malformed byte into U+FFFD and
 * always moves on, so loops over any input end. Unicode properties come from utf8proc, with
 * shortcuts for ASCII where they pay. Functions that return a `std::string_view`, alone or in a
 * vector, point into the caller's text, which must outlive the result.
 */
#include "zr_base/text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <span>

#include <fmt/format.h>
#include <utf8proc.h>

namespace zr_base::text {
namespace {

constexpr char32_t replacement_character = 0xFFFD;
constexpr char32_t capital_i_with_dot = 0x130;

/// Takes the first character off a text that is not empty.
char32_t pop_front(std::string_view& text) {
  utf8proc_int32_t character = static_cast<unsigned char>(text.front());
  utf8proc_ssize_t length = 1;
  // An ASCII byte is its own character and skips the library.
  if (character >= 0x80)
    length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), std::ssize(text), &character);
  // A malformed sequence gives a length that is not positive. One byte is then dropped, so "\xFF"
  // followed by "a" yields U+FFFD and then "a".
  text.remove_prefix(length > 0 ? length : 1);
  return length > 0 ? character : replacement_character;
}

// Bytes of the form 10xxxxxx: in "é", C3 A9, the second is one and the first is not.
bool is_continuation(char byte) { return (byte & 0xC0) == 0x80; }

// Both ends count. This relies on the order of utf8proc's category numbers, where Lu, Ll, Lt and
// Nd, Nl, No and Zs, Zl, Zp are neighbours.
bool in_categories(char32_t character, utf8proc_category_t first, utf8proc_category_t last) {
  const auto category = utf8proc_category(character);
  return category >= first && category <= last;
}

// Bytes of longer characters lie outside both letter ranges, so UTF-8 stays intact.
std::string shift_ascii(std::string_view text, char first, char last, int by) {
  std::string shifted(text);
  for (char& c : shifted)
    if (c >= first && c <= last) c += by;
  return shifted;
}

// `std::from_chars` takes no leading plus. "+-5" keeps its plus and so fails, instead of turning
// into -5.
std::string_view without_plus(std::string_view number) {
  return number.starts_with('+') && !number.starts_with("+-") ? number.substr(1) : number;
}

/// Whether a literal that no double can hold is too large, rather than too small.
bool overflows(std::string_view literal) {
  // Estimates the power of ten from the distance between the first digit that is not zero and the
  // point, plus the exponent. "1e400" gives 1 - 0 + 400 = 401, too large; "0.001e-400" gives 1 - 4
  // - 400 = -403, too small. A minus sign shifts both positions alike and cancels out.
  const auto mantissa = literal.substr(0, literal.find_first_of("eE"));
  const auto point = std::min(mantissa.find('.'), mantissa.size());
  double magnitude = static_cast<double>(point) - static_cast<double>(mantissa.find_first_of("123456789"));
  if (mantissa.size() < literal.size()) {
    const auto exponent = literal.substr(mantissa.size() + 1);
    const auto value = parse_integer(exponent);
    // An exponent beyond 64 bits outweighs the mantissa, so its sign alone decides.
    if (!value) return !exponent.starts_with('-');
    magnitude += static_cast<double>(*value);
  }
  return magnitude > 0;
}

}  // namespace

std::u32string decode(std::string_view text) {
  std::u32string characters;
  while (!text.empty()) characters += pop_front(text);
  return characters;
}

// Four bytes are the most that a character takes; the call returns how many it wrote.
void append(std::string& text, char32_t character) {
  utf8proc_uint8_t bytes[4];
  text.append(reinterpret_cast<const char*>(bytes), utf8proc_encode_char(character, bytes));
}

std::string encode(std::u32string_view characters) {
  std::string text;
  for (char32_t character : characters) append(text, character);
  return text;
}

bool is_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    // Most of what is read is ASCII, passed eight bytes at a time: every row of a page is checked.
    for (std::uint64_t eight = 0; bytes.size() >= sizeof eight; bytes.remove_prefix(sizeof eight)) {
      // Copied rather than read through a cast pointer, since the text may start at any address.
      std::memcpy(&eight, bytes.data(), sizeof eight);
      // The mask picks the top bit of each byte. On a hit the eight bytes stay in place, and the
      // code below takes one character before the fast way is tried again.
      if ((eight & 0x8080808080808080u) != 0) break;
    }
    if (bytes.empty()) break;
    const auto before = bytes.size();
    // U+FFFD may also stand in the text itself, where it takes three bytes. Only a replacement
    // that used up a single byte means malformed input.
    if (pop_front(bytes) == replacement_character && before - bytes.size() == 1) return false;
  }
  return true;
}

// Counts the bytes that start a character: "né" has three bytes, one of them a continuation, so 2.
// Malformed text can give another count than `decode`, which turns a stray continuation byte into
// a character.
std::size_t char_count(std::string_view text) { return text.size() - std::ranges::count_if(text, is_continuation); }

// Cuts between characters, never inside one. A count beyond the end gives the whole text.
std::string_view first_chars(std::string_view text, std::size_t count) {
  auto rest = text;
  for (; count > 0 && !rest.empty(); --count) pop_front(rest);
  return text.substr(0, text.size() - rest.size());
}

bool is_white_space(char32_t c) {
  // Tab to carriage return and U+0085 are control characters by category, so they are listed by
  // hand.
  return (c >= 0x09 && c <= 0x0D) || c == 0x85 || in_categories(c, UTF8PROC_CATEGORY_ZS, UTF8PROC_CATEGORY_ZP);
}
bool is_numeric(char32_t c) { return in_categories(c, UTF8PROC_CATEGORY_ND, UTF8PROC_CATEGORY_NO); }
bool is_control(char32_t c) { return utf8proc_category(c) == UTF8PROC_CATEGORY_CC; }
bool is_format(char32_t c) { return utf8proc_category(c) == UTF8PROC_CATEGORY_CF; }

namespace {

constexpr char32_t first_isolate = 0x2066, first_strong_isolate = 0x2068, pop_isolate = 0x2069;

// The range includes U+202C, the mark that closes the others.
bool is_embedding_or_override(char32_t c) { return c >= 0x202A && c <= 0x202E; }
bool is_isolate_mark(char32_t c) { return c >= first_isolate && c <= pop_isolate; }

bool is_right_to_left(char32_t c) {
  const auto bidi = utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->bidi_class;
  return bidi == UTF8PROC_BIDI_CLASS_R || bidi == UTF8PROC_BIDI_CLASS_AL || bidi == UTF8PROC_BIDI_CLASS_AN;
}

bool is_ascii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Removes embeddings and overrides, and keeps isolates only in matched pairs, so that the text
// leaves nothing open for what follows it and closes nothing opened before it. With two openers
// and one closing mark, the mark closes the second opener and the first is left out.
std::u32string contained(std::string_view text) {
  std::u32string characters = decode(text);
  std::vector<std::size_t> open;
  std::vector<bool> left_out(characters.size());
  for (std::size_t at = 0; at < characters.size(); ++at) {
    const char32_t c = characters[at];
    if (is_embedding_or_override(c)) {
      left_out[at] = true;
    } else if (c >= first_isolate && c <= first_strong_isolate) {
      open.push_back(at);
    } else if (c == pop_isolate) {
      if (open.empty())
        left_out[at] = true;
      else
        open.pop_back();
    }
  }
  for (const std::size_t at : open) left_out[at] = true;
  std::u32string kept;
  for (std::size_t at = 0; at < characters.size(); ++at)
    if (!left_out[at]) kept.push_back(characters[at]);
  return kept;
}

}  // namespace

std::string contained_directions(std::string_view text) {
  // All direction marks lie outside ASCII, so such text needs no work.
  if (is_ascii(text)) return std::string(text);
  return encode(contained(text));
}

std::string isolated(std::string_view text) {
  if (is_ascii(text)) return std::string(text);
  // Must come before the wrapping: a stray closing mark inside would end the added isolate early.
  std::u32string characters = contained(text);
  // Without right-to-left characters no wrapping is added, though unpaired marks are still gone.
  if (std::ranges::none_of(characters, is_right_to_left)) return encode(characters);
  return encode(std::u32string(1, first_strong_isolate) + characters + pop_isolate);
}

std::string without_isolates(std::string_view text) {
  if (is_ascii(text)) return std::string(text);
  std::u32string characters = decode(text);
  std::erase_if(characters, is_isolate_mark);
  return encode(characters);
}

namespace {

constexpr char32_t capital_sigma = 0x3A3;

bool is_cased(char32_t c) { return in_categories(c, UTF8PROC_CATEGORY_LU, UTF8PROC_CATEGORY_LT); }

/// What lets a letter's case be seen through it: marks, joiners, modifiers and the stops inside words.
bool is_case_ignorable(char32_t c) {
  constexpr std::u32string_view inside_words = U"'.:\u00B7\u2018\u2019\u2024\u2027";
  const auto category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_ME || category == UTF8PROC_CATEGORY_CF ||
         category == UTF8PROC_CATEGORY_LM || category == UTF8PROC_CATEGORY_SK ||
         inside_words.find(c) != inside_words.npos;
}

/// A capital sigma that ends a word is the final one in lower case: a cased letter stands before it, and none after.
bool ends_a_word(std::u32string_view text, std::size_t at) {
  // Skips ignorable characters, then looks at the first one left. The reverse iterator starts at
  // the character just before `at`, and for `at` 0 it is already the end. In "ΟΔΟΣ" the sigma at 3
  // has a letter before and none after, so it is final; a sigma alone is not.
  const auto cased_past = [&](auto from, auto to) {
    const auto first = std::find_if_not(from, to, is_case_ignorable);
    return first != to && is_cased(*first);
  };
  return cased_past(text.rbegin() + static_cast<std::ptrdiff_t>(text.size() - at), text.rend()) &&
         !cased_past(text.begin() + static_cast<std::ptrdiff_t>(at + 1), text.end());
}

/// Lowered character by character, but for the sigma, whose lower case depends on its neighbours.
std::string lowered_with_sigmas(std::string_view text) {
  const std::u32string characters = decode(text);
  std::string lower;
  for (std::size_t at = 0; at < characters.size(); ++at) {
    const char32_t character = characters[at];
    // The sigma must be dealt with here: `to_lower` hands text with one back to this function, so
    // passing it on would never end.
    if (character == capital_sigma)
      append(lower, ends_a_word(characters, at) ? U'\u03C2' : U'\u03C3');
    else
      lower += to_lower(encode({&character, 1}));
  }
  return lower;
}

}  // namespace

std::string to_lower(std::string_view text) {
  // Needs the whole text at once, because the loop below sees no neighbours.
  if (text.find("\u03A3") != std::string_view::npos) return lowered_with_sigmas(text);
  std::string lower;
  lower.reserve(text.size());
  while (!text.empty()) {
    // Most text is ASCII, whose letters need no table; the offline searches lower every name they look at.
    if (const auto byte = static_cast<unsigned char>(text.front()); byte < 0x80) {
      lower += static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
      text.remove_prefix(1);
    } else if (const char32_t character = pop_front(text); character == capital_i_with_dot) {
      lower += "i\u0307";  // The one character whose lower case is several in every language.
    } else {
      append(lower, utf8proc_tolower(character));
    }
  }
  return lower;
}

std::string to_upper(std::string_view text) {
  std::string upper;
  upper.reserve(text.size());
  while (!text.empty()) {
    const char32_t character = pop_front(text);
    // The characters whose upper case is several are those that fold to several and are not capitals themselves
    // ("ß", "ﬁ", "ŉ", Greek letters with a subscript iota); each folded character then takes its own upper case.
    utf8proc_int32_t folded[4];
    int boundary = 0;
    // "ß" folds to two characters, "ss", and becomes "SS". Capitals are kept out because some fold
    // to several as well: "İ" would come apart into a letter and a separate dot.
    const auto count = character < 0x80 || utf8proc_category(character) == UTF8PROC_CATEGORY_LU
                           ? 0
                           : utf8proc_decompose_char(character, folded, 4, UTF8PROC_CASEFOLD, &boundary);
    if (count > 1 && count <= 4)
      for (const auto each : std::span(folded, count)) append(upper, utf8proc_toupper(each));
    else
      append(upper, utf8proc_toupper(character));
  }
  return upper;
}

namespace {

std::string mapped(std::string_view text, int options) {
  // utf8proc refuses malformed input, so it is first rebuilt with U+FFFD in place of the bad
  // bytes.
  const std::string valid = is_utf8(text) ? std::string(text) : encode(decode(text));
  utf8proc_uint8_t* composition = nullptr;
  const auto length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(valid.data()), std::ssize(valid),
                                   &composition, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | options));
  // The library allocates the result with `malloc`. The owner frees it even if building the string
  // throws.
  const std::unique_ptr<utf8proc_uint8_t, decltype(&std::free)> owned(composition, &std::free);
  // When the mapping fails, the text comes back unmapped rather than as an error.
  if (length < 0) return valid;
  return {reinterpret_cast<const char*>(composition), static_cast<std::size_t>(length)};
}

}  // namespace

std::string composed(std::string_view text) { return mapped(text, UTF8PROC_COMPOSE); }
// For comparing without regard to case: "Straße" and "STRASSE" both become "strasse".
std::string case_folded(std::string_view text) { return mapped(text, UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD); }

std::string ascii_lower(std::string_view text) { return shift_ascii(text, 'A', 'Z', 'a' - 'A'); }
std::string ascii_upper(std::string_view text) { return shift_ascii(text, 'a', 'z', 'A' - 'a'); }

std::string ascii_digits(std::string_view text) {
  std::string digits;
  std::ranges::copy_if(text, std::back_inserter(digits), is_ascii_digit);
  return digits;
}

std::string_view trim_start(std::string_view text) {
  // `rest` runs one character ahead, and `text` follows only once that character proved to be
  // white space.
  for (auto rest = text; !rest.empty() && is_white_space(pop_front(rest));) text = rest;
  return text;
}

std::string_view trim_end(std::string_view text) {
  while (!text.empty()) {
    // Steps back to the start of the last character, as a space such as U+3000 takes three bytes.
    // `trim_start` then tells whether that piece is nothing but white space.
    auto start = text.size() - 1;
    while (start > 0 && is_continuation(text[start])) --start;
    if (!trim_start(text.substr(start)).empty()) break;
    text = text.substr(0, start);
  }
  return text;
}

std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

// Gives at least one piece: "a,,b" gives "a", "" and "b", and an empty text gives one empty piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  for (auto end = text.find(separator); end != text.npos; end = text.find(separator)) {
    pieces.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  pieces.push_back(text);
  return pieces;
}

// Runs of white space count as one gap, so unlike `split` this gives no empty pieces, and nothing
// at all for a blank text. `after` stays one step behind `rest`, which ends the word before the
// space that stopped it.
std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> found;
  while (!(text = trim_start(text)).empty()) {
    auto after = text;
    for (auto rest = text; !rest.empty() && !is_white_space(pop_front(rest));) after = rest;
    found.push_back(text.substr(0, text.size() - after.size()));
    text = after;
  }
  return found;
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
  return fmt::to_string(fmt::join(pieces, separator));
}

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  std::string replaced;
  // An empty `from` would be found at 0 forever, so it leaves the text as it is. What was put in
  // is not searched again: "aaa" with "aa" replaced by "b" becomes "ba".
  for (auto at = text.find(from); !from.empty() && at != text.npos; at = text.find(from)) {
    replaced.append(text.substr(0, at)).append(to);
    text.remove_prefix(at + from.size());
  }
  return replaced.append(text);
}

std::string to_hex(std::string_view bytes) {
  std::string hex;
  // The unsigned type matters: a byte from 0x80 up could otherwise be negative and come out with a
  // minus sign.
  for (unsigned char byte : bytes) hex += fmt::format("{:02x}", byte);
  return hex;
}

std::optional<std::int64_t> parse_integer(std::string_view text) {
  text = without_plus(text);
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must use up the whole text, so "12x", an empty text and anything beyond 64 bits
  // give nothing.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

Result<double> parse_float(std::string_view text) {
  if (text.empty()) return fail("cannot parse float from empty string");
  text = without_plus(text);
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // `std::from_chars` also takes "nan(...)", which the closing bracket gives away; plain "nan" and
  // "inf" pass.
  if (error == std::errc::invalid_argument || end != text.data() + text.size() || text.ends_with(')'))
    return fail("invalid float literal");
  if (error == std::errc{}) return value;
  // Only a number out of range gets here. "1e400" becomes infinity and "-1e-400" becomes -0.0.
  value = overflows(text) ? std::numeric_limits<double>::infinity() : 0.0;
  return text.starts_with('-') ? -value : value;
}

}  // namespace zr_base::text
