#include "zr_core/order_email.h"

#include <algorithm>

#include "zr_base/text.h"
#include "zr_core/search.h"

namespace zr_core::order_email {

namespace text = zr_base::text;

namespace {

/// The pieces of a list of addresses between the characters that end one.
std::vector<std::string> pieces_of(std::string_view list) {
  std::vector<std::string> pieces{""};
  for (const char32_t character : text::decode(list)) {
    if (!ends_an_address(character))
      text::append(pieces.back(), character);
    else if (!pieces.back().empty())
      pieces.emplace_back();
  }
  if (pieces.back().empty()) pieces.pop_back();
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

bool is_email(std::string_view address) {
  // Nor one with characters that are not seen, such as a mark that shows what follows it backwards.
  const auto unseen = [](char32_t c) { return text::is_white_space(c) || text::is_control(c) || text::is_format(c); };
  const auto parts = text::split(address, '@');
  if (parts.size() != 2 || parts[0].empty() || std::ranges::any_of(text::decode(address), unseen)) return false;
  const auto dot = parts[1].find('.');
  return dot != std::string_view::npos && dot > 0 && dot + 1 < parts[1].size();
}

}  // namespace zr_core::order_email
