#include "zr_core/order_email.h"

#include <algorithm>
#include <iterator>

#include "zr_base/text.h"
#include "zr_core/search.h"

namespace zr_core::order_email {

namespace text = zr_base::text;

namespace {

/// Follows a typed text byte by byte: the signs that quote or bracket are never part of another character.
class Quoting {
 public:
  /// Whether the byte stands inside a quoted part or brackets, or opens or closes one.
  bool inside(char byte) {
    const bool was = open();
    if (escaped_) {
      escaped_ = false;
    } else if (quoted_) {
      escaped_ = byte == '\\';
      quoted_ = byte != '"';
    } else if (byte == '"') {
      quoted_ = true;
    } else if (byte == '<') {
      bracketed_ = true;
    } else if (byte == '>') {
      bracketed_ = false;
    }
    return was || open();
  }
  bool open() const { return quoted_ || bracketed_; }

 private:
  bool quoted_ = false, bracketed_ = false, escaped_ = false;
};

/// Cuts at each character for which `ends` holds, outside quoted parts and brackets; empty pieces are left out.
template <class Ends>
std::vector<std::string> cut(std::string_view list, Ends ends) {
  std::vector<std::string> pieces{""};
  Quoting quoting;
  for (const char32_t character : text::decode(list)) {
    const auto encoded = text::encode(std::u32string_view(&character, 1));
    const bool inside = quoting.inside(encoded.front());
    if (inside || !ends(character))
      pieces.back() += encoded;
    else if (!pieces.back().empty())
      pieces.emplace_back();
  }
  if (pieces.back().empty()) pieces.pop_back();
  return pieces;
}

/// The addresses of a list, as a user types or the ERP keeps them. A recipient with a name before its address in
/// brackets ends only at a comma or a semicolon, and gives the address; others end at white space too.
std::vector<std::string> pieces_of(std::string_view list) {
  std::vector<std::string> pieces;
  for (const auto& entry : cut(list, [](char32_t character) { return character == ',' || character == ';'; })) {
    if (auto address = address_of(entry); address != text::trim(entry))
      pieces.push_back(std::move(address));
    else
      std::ranges::move(cut(entry, ends_an_address), std::back_inserter(pieces));
  }
  return pieces;
}

}  // namespace

EmailDefaults prepare(const EmailParties& parties, int local_hour, const EmailTexts& texts) {
  EmailDefaults mail{.subject = texts.subject};
  std::vector<std::string> others;
  for (const auto& known : {parties.customer_address, parties.also_me ? parties.own_address : ""}) {
    for (auto& piece : pieces_of(known)) {
      std::string address = text::to_lower(piece);
      if (!is_email(address))
        others.push_back(std::move(piece));
      else if (std::ranges::find(mail.to, address) == mail.to.end())
        mail.to.push_back(std::move(address));
    }
  }
  mail.not_addresses = text::join(others, " ");

  const auto& greeting = local_hour < 5 || local_hour >= 18 ? texts.evening
                         : local_hour < 12                  ? texts.morning
                                                            : texts.afternoon;
  std::vector<std::string> lines{greeting, "", texts.body, "", texts.sign_off};
  if (const auto names = text::words(parties.sender_name); !names.empty())
    lines.push_back(search::capitalise(text::to_lower(names.front()), true));
  lines.push_back(texts.brand);
  mail.message = text::join(lines, "\n");
  return mail;
}

bool ends_an_address(char32_t character) {
  return character == ',' || character == ';' || text::is_white_space(character);
}

bool is_open(std::string_view typed) {
  Quoting quoting;
  for (const char byte : typed) quoting.inside(byte);
  return quoting.open();
}

std::string address_of(std::string_view typed) {
  typed = text::trim(typed);
  // Only a recipient that ends with its one address in brackets, outside any quoted part, is named by it.
  if (!typed.ends_with('>')) return std::string(typed);
  bool quoted = false, escaped = false;
  std::size_t opened = std::string_view::npos, brackets = 0;
  for (std::size_t at = 0; at < typed.size(); ++at) {
    const char byte = typed[at];
    if (escaped) {
      escaped = false;
    } else if (quoted) {
      escaped = byte == '\\';
      quoted = byte != '"';
    } else if (byte == '"') {
      quoted = true;
    } else if (byte == '<') {
      opened = at;
      ++brackets;
    }
  }
  if (brackets != 1 || quoted) return std::string(typed);
  const auto inside = typed.substr(opened + 1, typed.size() - opened - 2);
  if (inside.find_first_of("<>") != std::string_view::npos) return std::string(typed);
  return std::string(text::trim(inside));
}

bool is_email(std::string_view address) {
  // Nor one with characters that are not seen, such as a mark that shows what follows it backwards.
  const auto unseen = [](char32_t c) { return text::is_white_space(c) || text::is_control(c) || text::is_format(c); };
  const auto parts = text::split(address, '@');
  if (parts.size() != 2 || parts[0].empty() || std::ranges::any_of(text::decode(address), unseen)) return false;
  // Nor what brackets one: the address is inside them.
  if (address.find_first_of("<>") != std::string_view::npos) return false;
  const auto dot = parts[1].find('.');
  return dot != std::string_view::npos && dot > 0 && dot + 1 < parts[1].size();
}

}  // namespace zr_core::order_email
