#include "zr_core/order_email.h"

#include <algorithm>

#include "zr_base/text.h"
#include "zr_core/search.h"

namespace zr_core::order_email {

namespace text = zr_base::text;

EmailDefaults prepare(const EmailParties& parties, int local_hour, const EmailTexts& texts) {
  EmailDefaults mail{.subject = texts.subject};
  for (const auto& typed : {parties.customer_address, parties.also_me ? parties.own_address : ""}) {
    const std::string address = text::to_lower(text::trim(typed));
    if (!address.empty() && std::ranges::find(mail.to, address) == mail.to.end()) mail.to.push_back(address);
  }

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

bool is_email(std::string_view address) {
  const auto parts = text::split(address, '@');
  if (parts.size() != 2 || parts[0].empty() || std::ranges::any_of(text::decode(address), text::is_white_space))
    return false;
  const auto dot = parts[1].find('.');
  return dot != std::string_view::npos && dot > 0 && dot + 1 < parts[1].size();
}

}  // namespace zr_core::order_email
