#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zr_core::order_email {

/// Already translated.
struct EmailTexts {
  std::string morning, afternoon, evening, body, sign_off, brand, subject;
};

/// An empty text is one that is not known.
struct EmailParties {
  std::string customer_address, own_address, sender_name;
  bool also_me = false;
};

struct EmailDefaults {
  std::vector<std::string> to;
  std::string subject;
  std::string message;
};

EmailDefaults prepare(const EmailParties& parties, int local_hour, const EmailTexts& texts);
/// Looser than a registration's check: the server has the last word.
bool is_email(std::string_view text);

}  // namespace zr_core::order_email
