/*
 * Turns the texts of a registration form into the values to send, or into a list of errors.
 * `validate` passes the fields through a `Checker`, which notes what is wrong in a shared list and
 * still returns a value, so one pass gathers the errors of the whole form instead of stopping at
 * the first. Addresses and contacts get checkers with a path prefix of their own but the same
 * list, and the values leave only if that list is empty at the end.
 */
#include "zr_core/registration.h"

#include <algorithm>

#include <fmt/format.h>

#include "zr_base/text.h"
#include "zr_core/document.h"

namespace zr_core::registration {
namespace {

namespace text = zr_base::text;

constexpr std::size_t cnpj_length = 14;

bool is_letter_or_digit(char c) { return text::is_ascii_letter(c) || text::is_ascii_digit(c); }

// True for an empty part, so callers rule that out themselves.
bool holds_only(std::string_view part, std::string_view signs) {
  return std::ranges::all_of(part, [&](char c) { return is_letter_or_digit(c) || signs.find(c) != signs.npos; });
}

std::optional<std::string> unless_empty(std::string value) {
  return value.empty() ? std::nullopt : std::optional(std::move(value));
}

// Weights run 2 to 9 from the right and then start again at 2. For "112223330001" the sum is 102,
// the remainder by 11 is 3 and the digit is 8; remainders 0 and 1 give 0. A letter counts as its
// distance from '0', so 'A' is 17.
char check_digit(std::string_view before) {
  int sum = 0, weight = 2;
  for (auto character = before.rbegin(); character != before.rend(); ++character) {
    sum += (*character - '0') * weight;
    weight = weight == 9 ? 2 : weight + 1;
  }
  return static_cast<char>('0' + (sum % 11 < 2 ? 0 : 11 - sum % 11));
}

/// Gives each field's value as it is sent, and notes what is wrong with it.
struct Checker {
  // A reference, so the list must outlive each checker made on it.
  RegistrationErrors& errors;
  std::string prefix;

  void refuse_if(bool wrong, std::string_view field, const char* code) const {
    if (wrong) errors.push_back({prefix + std::string(field), code});
  }

  // Lengths are counted in characters, not bytes, after trimming. A `least` of 0 makes the field
  // optional.
  std::string words(std::string_view field, std::string_view typed, std::size_t least,
                    std::size_t most = SIZE_MAX) const {
    const auto trimmed = text::trim(typed);
    refuse_if(text::char_count(trimmed) < least, field, "required");
    refuse_if(text::char_count(trimmed) > most, field, "too_long");
    return std::string(trimmed);
  }

  std::string phone(std::string_view field, std::string_view typed, bool needed) const {
    const std::string number = document::digits(typed);
    refuse_if(needed && number.empty(), field, "required");
    // An optional number may be empty, but once it has digits it needs 10 or 11 of them. A needed
    // one that is empty gets both codes.
    refuse_if((needed || !number.empty()) && number.size() != 10 && number.size() != 11, field, "invalid_phone");
    return number;
  }

  std::string email(std::string_view typed, bool needed) const {
    const auto address = text::trim(typed);
    refuse_if(needed && address.empty(), "email", "required");
    refuse_if((needed || !address.empty()) && !is_valid_email(address), "email", "invalid_email");
    // With a `least` of 0 this adds only the length limit, as emptiness was dealt with above.
    return words("email", address, 0, 80);
  }

  // A missing choice comes back as 0, but with its error noted, so that 0 never leaves `validate`.
  std::int64_t code(std::string_view field, std::optional<std::int64_t> chosen) const {
    refuse_if(chosen.value_or(0) <= 0, field, "required");
    return chosen.value_or(0);
  }
};

ValidAddress check_address(const Checker& check, const RegistrationAddress& typed) {
  const std::string zip_code = document::digits(typed.zip_code);
  check.refuse_if(zip_code.empty(), "zipCode", "required");
  check.refuse_if(zip_code.size() != 8, "zipCode", "invalid_zip_code");
  // Braced initialisers are evaluated left to right, so the errors come in the order of these
  // fields.
  ValidAddress address{zip_code,
                       check.words("street", typed.street, 2, 60),
                       check.words("number", text::to_upper(typed.number), 1, 6),
                       unless_empty(check.words("complement", typed.complement, 0, 30)),
                       check.words("neighborhood", typed.neighborhood, 2, 50),
                       check.code("cityCode", typed.city_code),
                       check.words("cityName", typed.city_name, 2),
                       typed.state};
  const auto is_capital = [](char c) { return c >= 'A' && c <= 'Z'; };
  // Only the shape is tested: "SP" passes, "sp" does not.
  check.refuse_if(typed.state.size() != 2 || !std::ranges::all_of(typed.state, is_capital), "state", "required");
  return address;
}

ValidContact check_contact(const Checker& check, const RegistrationContact& typed) {
  return {check.words("name", typed.name, 2, 40), unless_empty(check.words("role", typed.role, 0, 20)),
          unless_empty(check.email(typed.email, false)), unless_empty(check.phone("phone", typed.phone, false)),
          unless_empty(check.phone("mobile", typed.mobile, false))};
}

}  // namespace

zr_base::Result<ValidRegistration, RegistrationErrors> validate(const RegistrationForm& form) {
  RegistrationErrors errors;
  const Checker check{errors};
  const std::string tax_id = document::normalize_tax_id(form.tax_id);
  check.refuse_if(!is_valid_cnpj(tax_id), "taxId", tax_id.empty() ? "required" : "invalid_tax_id");

  ValidRegistration valid{
      tax_id,
      check.words("companyName", form.company_name, 2, 100),
      unless_empty(check.words("tradeName", form.trade_name, 0, 100)),
      unless_empty(check.words("stateRegistration", document::normalize_tax_id(form.state_registration), 0, 16)),
      form.state_registration_exempt,
      check.phone("phone", form.phone, true),
      check.email(form.email, true),
      check.code("businessSegmentCode", form.business_segment_code),
      check.words("priceTableCode", form.price_table_code.value_or(""), 1),
      check_address({errors, "mainAddress."}, form.main_address)};
  // When both addresses are the same, the billing address stays absent and whatever was typed in
  // it goes unchecked.
  if (!form.billing_same_as_main)
    valid.billing_address = check_address({errors, "billingAddress."}, form.billing_address);

  check.refuse_if(form.contacts.empty(), "contacts", "contact_required");
  check.refuse_if(form.contacts.size() > max_contacts, "contacts", "too_many_contacts");
  // The size before the push is the index of the contact at hand, so the third one reports under
  // "contacts.2.".
  for (const auto& contact : form.contacts)
    valid.contacts.push_back(check_contact({errors, fmt::format("contacts.{}.", valid.contacts.size())}, contact));

  // Must come before the reset below, which empties the number of an exempt company even if one
  // was typed.
  check.refuse_if(!valid.state_registration && !form.state_registration_exempt, "stateRegistration", "ie_required");
  if (form.state_registration_exempt) valid.state_registration.reset();
  // The list is moved out here, so every check has to come earlier.
  if (!errors.empty()) return zr_base::fail(std::move(errors));
  return valid;
}

bool is_valid_cnpj(std::string_view typed) {
  const std::string id = document::normalize_tax_id(typed);
  // The length is tested first, as `front` and the fixed indexes need it. One character repeated
  // 14 times is refused even where its check digits fit. The second digit is reckoned over the
  // first 13 characters, the first check digit included.
  return id.size() == cnpj_length && id.find_first_not_of(id.front()) != id.npos &&
         id[12] == check_digit(id.substr(0, 12)) && id[13] == check_digit(id.substr(0, 13));
}

std::string format_cnpj(std::string_view typed) {
  // A text of any other length, such as one half typed, comes back untouched.
  return document::normalize_tax_id(typed).size() == cnpj_length ? document::format_tax_id(typed) : std::string(typed);
}

bool is_valid_email(std::string_view address) {
  const auto at = address.find('@');
  if (at == address.npos || at == 0 || address.starts_with('.') || text::contains(address, "..")) return false;
  if (!holds_only(address.substr(0, at), "_'+-.") || !is_letter_or_digit(address[at - 1])) return false;

  const auto labels = text::split(address.substr(at + 1), '.');
  // A second @ ends up in a label and is refused here, since labels hold only letters, digits and
  // hyphens.
  const auto is_label = [](auto label) { return !label.empty() && label.front() != '-' && holds_only(label, "-"); };
  return labels.size() >= 2 && std::ranges::all_of(labels, is_label) && labels.back().size() >= 2 &&
         std::ranges::all_of(labels.back(), text::is_ascii_letter);
}

RegistrationTab tab_of_field(std::string_view path) {
  // Without a dot `find` gives npos and the whole path is the head, so "contacts" itself is
  // matched too.
  const auto head = path.substr(0, path.find('.'));
  if (head == "contacts") return RegistrationTab::Contacts;
  return head == "mainAddress" || head == "billingAddress" ? RegistrationTab::Addresses : RegistrationTab::Data;
}

}  // namespace zr_core::registration
