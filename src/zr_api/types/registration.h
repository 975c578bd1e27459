/*
 * Holds the data for registering a customer: the choices a form offers, the lookup of a company by
 * its CNPJ, the payload that proposes the customer, and the proposals under way. Most types list
 * their JSON keys in a describe overload. Lookup differs, since its fields depend on its status,
 * and leaves the reading to read_lookup.
 */
#pragma once

#include <vector>

#include "zr_api/types/common.h"
#include "zr_core/registration.h"

namespace zr_api {

struct Segment {
  std::int64_t code = 0;
  std::string name;
};

constexpr auto describe(Tag<Segment>) {
  return record("Segment", required("code", &Segment::code), required("name", &Segment::name));
}

struct RegistrationTable {
  std::string code;
  std::optional<std::string> name;
};

constexpr auto describe(Tag<RegistrationTable>) {
  // The record is named Table although the type is not: zr_api has another Table for reports, and
  // one namespace cannot hold both.
  return record("Table", required("code", &RegistrationTable::code), defaulted("name", &RegistrationTable::name));
}

struct RegistrationOptions {
  std::vector<Segment> segments;
  std::vector<RegistrationTable> price_tables;
  std::vector<std::string> states;
};

constexpr auto describe(Tag<RegistrationOptions>) {
  using R = RegistrationOptions;
  return record("RegistrationOptions", required("segments", &R::segments), required("priceTables", &R::price_tables),
                required("states", &R::states));
}

struct City {
  std::int64_t code = 0;
  std::string name;
  std::string search_key;
};

constexpr auto describe(Tag<City>) {
  using R = City;
  return record("City", required("code", &R::code), required("name", &R::name), required("searchKey", &R::search_key));
}

struct Seller {
  std::string code;
  std::optional<std::string> name;
};

constexpr auto describe(Tag<Seller>) {
  return record("Seller", required("code", &Seller::code), defaulted("name", &Seller::name));
}

/// A registration that the office is working on.
struct Proposal {
  std::string id;
  std::string company_name;
  std::optional<std::string> tax_id;
  std::string status;
  std::optional<std::string> rejection_code;
  std::optional<std::string> rejected_reason;
  std::optional<Seller> seller;
};

constexpr auto describe(Tag<Proposal>) {
  using R = Proposal;
  return record("Proposal", required("id", &R::id), required("companyName", &R::company_name),
                defaulted("taxId", &R::tax_id), required("status", &R::status),
                defaulted("rejectionCode", &R::rejection_code), defaulted("rejectedReason", &R::rejected_reason),
                defaulted("seller", &R::seller));
}

struct CompanyAddress {
  std::optional<std::string> zip_code;
  std::optional<std::string> street;
  // A text and not a number, so that an entry such as 12A fits.
  std::optional<std::string> number;
  std::optional<std::string> complement;
  std::optional<std::string> neighborhood;
  std::optional<std::string> state;
  // Code and name of the city are optional separately, so one may be there without the other.
  std::optional<std::int64_t> city_code;
  std::optional<std::string> city_name;
};

constexpr auto describe(Tag<CompanyAddress>) {
  using R = CompanyAddress;
  return record("CompanyAddress", defaulted("zipCode", &R::zip_code), defaulted("street", &R::street),
                defaulted("number", &R::number), defaulted("complement", &R::complement),
                defaulted("neighborhood", &R::neighborhood), defaulted("state", &R::state),
                defaulted("cityCode", &R::city_code), defaulted("cityName", &R::city_name));
}

struct Company {
  std::optional<std::string> company_name;
  std::optional<std::string> trade_name;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  CompanyAddress address;
  std::optional<std::string> registration_status;
  // Starts true, so a company is taken as active unless something says otherwise.
  bool active = true;
};

constexpr auto describe(Tag<Company>) {
  using R = Company;
  // The address is required although its own keys are all defaulted, so an object must be there
  // even when nothing in it is known.
  return record("Company", defaulted("companyName", &R::company_name), defaulted("tradeName", &R::trade_name),
                defaulted("phone", &R::phone), defaulted("email", &R::email), required("address", &R::address),
                defaulted("registrationStatus", &R::registration_status), defaulted("active", &R::active));
}

enum class LookupStatus { Found, NotFound, Unavailable };
// "not_found" is in snake case, unlike the camelCase keys around it.
constexpr auto describe(Tag<LookupStatus>) { return enumeration("found", "not_found", "unavailable"); }

/// What the public register says of a CNPJ.
struct Lookup {
  // Starts as Unavailable, so a Lookup that was never filled does not claim that a company is
  // missing.
  LookupStatus status = LookupStatus::Unavailable;
  /// Exactly when it was found.
  std::optional<Company> company;
  // Set for each status, also without a company. read_lookup fills the three members by position,
  // so their order must stay.
  bool already_customer = false;
};

zr_base::Result<Lookup> read_lookup(zr_base::Json&& json);
// A fixed list of keys cannot make the company depend on the status, hence a reader function. The
// second slot is null, so no other function is given.
constexpr auto describe(Tag<Lookup>) { return Custom<Lookup>{read_lookup, nullptr}; }

/// What a "create_customer" operation carries.
struct ProposalPayload {
  zr_core::registration::ValidRegistration registration;
  std::string local_proposed_id;
  // New payloads start at version 2, and eight bits limit it to 255.
  std::uint8_t schema_version = 2;
};

constexpr auto describe(Tag<ProposalPayload>) {
  using R = ProposalPayload;
  // flatten puts the registration's keys beside localProposedId and schemaVersion, so those two
  // names must not occur in ValidRegistration.
  return record("ProposalPayload", flatten(&R::registration), required("localProposedId", &R::local_proposed_id),
                defaulted("schemaVersion", &R::schema_version));
}

}  // namespace zr_api
