/*
 * Declares the two shapes of a customer registration and the checks between them. The form types
 * hold raw input and may be incomplete; `validate` turns them into the `Valid` types, or into
 * errors whose paths name the field at fault. The `describe` functions tie the members of the
 * `Valid` types to field names, the same names that the error paths use, and `tab_of_field` leads
 * from such a path to its tab.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zr_base/describe.h"

namespace zr_core::registration {

using namespace zr_base::describing;

// What the user typed.

struct RegistrationAddress {
  std::string zip_code, street, number, complement, neighborhood;
  std::optional<std::int64_t> city_code;
  std::string city_name, state;
  bool operator==(const RegistrationAddress&) const = default;
};

struct RegistrationContact {
  std::string name, role, email, phone, mobile;
  bool operator==(const RegistrationContact&) const = default;
};

/// As it starts, it is the empty form.
struct RegistrationForm {
  std::string tax_id, company_name, trade_name, state_registration;
  bool state_registration_exempt = false;
  std::string phone, email;
  std::optional<std::int64_t> business_segment_code;
  std::optional<std::string> price_table_code;
  RegistrationAddress main_address, billing_address;
  bool billing_same_as_main = true;
  // One blank contact, not the number 1: an untouched form already has a contact to fill in, and
  // its empty name is an error.
  std::vector<RegistrationContact> contacts{1};
  // Compares member by member, so the nested types need their own `operator==`.
  bool operator==(const RegistrationForm&) const = default;
};

// What is sent.

struct ValidAddress {
  // The validation fills this type by position, so a change of member order must be made there
  // too; two texts swapped would still compile.
  std::string zip_code, street, number;
  std::optional<std::string> complement;
  std::string neighborhood;
  std::int64_t city_code = 0;
  std::string city_name, state;
};

struct ValidContact {
  std::string name;
  std::optional<std::string> role, email, phone, mobile;
};

// Also filled by position, up to `main_address`. The billing address and the contacts follow
// afterwards, so they must stay last.
struct ValidRegistration {
  std::string tax_id, company_name;
  std::optional<std::string> trade_name, state_registration;
  bool state_registration_exempt = false;
  std::string phone, email;
  std::int64_t business_segment_code = 0;
  std::string price_table_code;
  ValidAddress main_address;
  std::optional<ValidAddress> billing_address;
  std::vector<ValidContact> contacts;
};

// Members marked optional here are the `std::optional` ones; keep the two in step.
constexpr auto describe(Tag<ValidAddress>) {
  using R = ValidAddress;
  return record("ProposalAddress", required("zipCode", &R::zip_code), required("street", &R::street),
                required("number", &R::number), optional("complement", &R::complement),
                required("neighborhood", &R::neighborhood), required("cityCode", &R::city_code),
                required("cityName", &R::city_name), required("state", &R::state));
}

constexpr auto describe(Tag<ValidContact>) {
  using R = ValidContact;
  return record("ProposalContact", required("name", &R::name), optional("role", &R::role), optional("email", &R::email),
                optional("phone", &R::phone), optional("mobile", &R::mobile));
}

constexpr auto describe(Tag<ValidRegistration>) {
  using R = ValidRegistration;
  return record("ValidRegistration", required("taxId", &R::tax_id), required("companyName", &R::company_name),
                optional("tradeName", &R::trade_name), optional("stateRegistration", &R::state_registration),
                required("stateRegistrationExempt", &R::state_registration_exempt), required("phone", &R::phone),
                required("email", &R::email), required("businessSegmentCode", &R::business_segment_code),
                required("priceTableCode", &R::price_table_code), required("mainAddress", &R::main_address),
                optional("billingAddress", &R::billing_address), required("contacts", &R::contacts));
}

// One path can occur several times with different codes, as for a needed phone left empty.
struct RegistrationError {
  /// "taxId", "mainAddress.zipCode", "contacts.0.name"
  std::string path;
  /// The end of its text's key.
  std::string code;

  bool operator==(const RegistrationError&) const = default;
};

using RegistrationErrors = std::vector<RegistrationError>;

enum class RegistrationTab { Data, Addresses, Contacts };

// Inclusive: ten contacts pass, eleven do not.
inline constexpr std::size_t max_contacts = 10;

// Gives either a complete registration or all the errors found, never a part of each.
zr_base::Result<ValidRegistration, RegistrationErrors> validate(const RegistrationForm& form);
/// The alphanumeric form included.
bool is_valid_cnpj(std::string_view text);
std::string format_cnpj(std::string_view text);
// Does not trim: a blank at either end makes the address invalid.
bool is_valid_email(std::string_view trimmed);
// Paths outside the contacts and the two addresses fall to `Data`.
RegistrationTab tab_of_field(std::string_view path);

}  // namespace zr_core::registration
