/*
 * Maps each `Field` to its place in the registration, its validation path and its typing limits,
 * through one table indexed by the enum. `rule_of` reads the table, and `locate` turns the rule's
 * member pointer into a string of the company, of one of the two addresses or of a contact;
 * reading and typing both go through it. The paths built here must equal those that validation
 * reports, since errors are found by comparing them. Company data from a lookup comes in another
 * way, through `take`.
 */
#include "zr_desktop/screens/customer_form/fields.h"

#include <fmt/format.h>

#include "zr_base/text.h"
#include "zr_core/document.h"

namespace zr_desktop::screens::customer_form {
namespace {

using zr_core::registration::RegistrationContact;
using OfCompany = std::string RegistrationForm::*;
using OfAddress = std::string RegistrationAddress::*;
using OfContact = std::string RegistrationContact::*;

enum class Case { AsTyped, Upper };

struct Rule {
  // The kind of member decides two things: which part of the registration `locate` looks in, and
  // whether `path_of` adds an address or a contact prefix to the key.
  std::variant<OfCompany, OfAddress, OfContact> member;
  std::string_view key;
  std::size_t max_characters;
  Case letters = Case::AsTyped;
};

/// In the order of `Field`.
constexpr Rule rules[] = {
    {&RegistrationForm::tax_id, "taxId", 18, Case::Upper},
    {&RegistrationForm::company_name, "companyName", 100, Case::Upper},
    {&RegistrationForm::trade_name, "tradeName", 100, Case::Upper},
    {&RegistrationForm::state_registration, "stateRegistration", 20},
    {&RegistrationForm::phone, "phone", 16},
    {&RegistrationForm::email, "email", 80},
    {&RegistrationAddress::zip_code, "zipCode", 9},
    {&RegistrationAddress::street, "street", 60, Case::Upper},
    {&RegistrationAddress::number, "number", 6, Case::Upper},
    {&RegistrationAddress::complement, "complement", 30, Case::Upper},
    {&RegistrationAddress::neighborhood, "neighborhood", 50, Case::Upper},
    {&RegistrationContact::name, "name", 40},
    {&RegistrationContact::role, "role", 20},
    {&RegistrationContact::phone, "phone", 16},
    {&RegistrationContact::mobile, "mobile", 16},
    {&RegistrationContact::email, "email", 80},
};

// The enum's value is the index, so a new `Field` needs its rule at the same position. `ZipCode`,
// for example, has the value 6 and reads the seventh rule.
const Rule& rule_of(Target target) { return rules[static_cast<std::size_t>(target.field)]; }

// One body serves reading and writing: for a const form it gives a pointer to a const string. The
// result is null when the target names a contact that is not there.
template <class Form>
auto* locate(Form& registration, Target target) {
  return match(
      rule_of(target).member, [&](OfCompany member) { return &(registration.*member); },
      [&](OfAddress member) { return &(address_of(registration, target.billing).*member); },
      [&](OfContact member) {
        return target.contact < registration.contacts.size() ? &(registration.contacts[target.contact].*member)
                                                             : nullptr;
      });
}

void take(std::string& typed, const std::optional<std::string>& found) {
  if (found && !found->empty()) typed = *found;
}

void fill_address(RegistrationAddress& address, const zr_api::CompanyAddress& found) {
  // The zip code goes in as found and is then overwritten by its formatted form, so the plain one
  // stays where formatting gives nothing.
  take(address.zip_code, found.zip_code);
  take(address.zip_code, zr_core::document::format_zip_code(found.zip_code));
  take(address.street, found.street);
  take(address.number, found.number);
  take(address.complement, found.complement);
  take(address.neighborhood, found.neighborhood);
  // Without a state, the address's state and city both stay as they were, though the texts above
  // have already been taken.
  if (!found.state || found.state->empty()) return;

  if (found.city_code && found.city_name && !found.city_name->empty()) {
    address.city_code = found.city_code;
    address.city_name = *found.city_name;
  } else if (found.state != address.state) {
    // The old city belongs to another state. If the form has a city in SP and the company is in RJ
    // with no known city, the city is cleared; if the company is in SP too, it stays.
    address.city_code.reset();
    address.city_name.clear();
  }
  // Set last, because the comparison above needs the state the address had before.
  address.state = *found.state;
}

}  // namespace

RegistrationAddress& address_of(RegistrationForm& registration, bool billing) {
  return billing ? registration.billing_address : registration.main_address;
}

const RegistrationAddress& address_of(const RegistrationForm& registration, bool billing) {
  return billing ? registration.billing_address : registration.main_address;
}

// The target must exist: for a contact, its index must be below the number of contacts, as the
// pointer is not checked here.
const std::string& text_of(const RegistrationForm& registration, Target target) {
  return *locate(registration, target);
}

void type_into(RegistrationForm& registration, Target target, std::string_view text) {
  std::string* typed = locate(registration, target);
  if (!typed) return;
  const Rule& rule = rule_of(target);
  *typed = zr_base::text::first_chars(text, rule.max_characters);
  // With at most 6 characters and upper case for `Number`, "1234-ab" is cut to "1234-a" and stored
  // as "1234-A".
  if (rule.letters == Case::Upper) *typed = zr_base::text::to_upper(*typed);
}

// Gives "taxId" for a company field, "billingAddress.zipCode" for an address field, and
// "contacts.1.email" for the second contact, as contacts count from 0.
std::string path_of(Target target) {
  const Rule& rule = rule_of(target);
  return match(
      rule.member, [&](OfCompany) { return std::string(rule.key); },
      [&](OfAddress) { return address_path(target.billing, rule.key); },
      [&](OfContact) { return fmt::format("contacts.{}.{}", target.contact, rule.key); });
}

std::vector<std::string> required_paths(const RegistrationForm& registration) {
  // Validation itself is asked what is required, so the rules are not repeated here. The two
  // choices and the number of contacts are carried over because they shape the form that is
  // checked; errors with other codes are left out.
  RegistrationForm blank;
  blank.state_registration_exempt = registration.state_registration_exempt;
  blank.billing_same_as_main = registration.billing_same_as_main;
  blank.contacts.resize(registration.contacts.size());
  std::vector<std::string> paths;
  const auto checked = zr_core::registration::validate(blank);
  for (const auto& [path, code] : checked ? zr_core::registration::RegistrationErrors{} : checked.error())
    if (code == "required" || code == "ie_required") paths.push_back(path);
  return paths;
}

std::string address_path(bool billing, std::string_view key) {
  return fmt::format("{}.{}", billing ? "billingAddress" : "mainAddress", key);
}

void fill_from_company(RegistrationForm& registration, const zr_api::Company& company) {
  take(registration.company_name, company.company_name);
  take(registration.trade_name, company.trade_name);
  take(registration.phone, company.phone);
  take(registration.phone, zr_core::document::format_phone(company.phone));
  take(registration.email, company.email);
  // The main address alone is filled; the billing address is not touched.
  fill_address(registration.main_address, company.address);
}

}  // namespace zr_desktop::screens::customer_form
