#pragma once

#include <optional>
#include <string>
#include <string_view>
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
  /// What the known addresses hold that is no address, as the user would have typed it, to be mended.
  std::string not_addresses;
  std::string subject;
  std::string message;
};

/// A known address may be a list, as the ERP keeps several in one field: it is split as a typed one is.
EmailDefaults prepare(const EmailParties& parties, int local_hour, const EmailTexts& texts);
/// Looser than a registration's check: the server has the last word.
bool is_email(std::string_view text);
/// Where a typed address ends: at a comma, a semicolon or white space.
bool ends_an_address(char32_t character);
/// Whether a typed text ends inside a quoted part or angle brackets, where no character ends the address.
bool is_open(std::string_view typed);
/// Of a recipient typed with its name, as "Compras <compras@loja.com.br>", the address in the brackets; otherwise the
/// text as it is. A quoted part is taken whole.
std::string address_of(std::string_view typed);

}  // namespace zr_core::order_email
