/*
 * Holds plain value types for users, their account, monitoring settings and installers, each with
 * a constexpr `describe` overload that ties JSON keys to members. The overload is chosen by
 * `Tag<T>`, and a member added to a struct stays out of its description until it is listed there
 * too. Larger records nest smaller ones: `Session` holds an `AuthUser`, and `AccountProfile`
 * gathers the account types.
 */
#pragma once

#include <vector>

#include "zr_api/types/common.h"

namespace zr_api {

// Admin is zero, so a value-initialised `AuthUser{}` or `AccountUser{}` holds Admin; set the role
// before relying on it.
enum class Role { Admin, Manager, SalesRep };
// Only position ties a name to its enumerator: "sales_rep" stands third, as `SalesRep` (2) does.
// Change both lists together and in the same order.
constexpr auto describe(Tag<Role>) { return enumeration("admin", "manager", "sales_rep"); }

struct AuthUser {
  std::string id;
  std::string email;
  Role role;
  std::string name;
  // No code is a state of its own here, distinct from 0, whereas `AccountRep::code` starts at 0.
  std::optional<std::int64_t> sankhya_sales_rep_code;
  std::optional<std::string> sub_rep_id;

  bool operator==(const AuthUser&) const = default;
};

constexpr auto describe(Tag<AuthUser>) {
  using R = AuthUser;
  // Keys are camelCase and members snake_case, so `subRepId` belongs to `sub_rep_id`. A member can
  // be renamed freely, but a changed key changes the JSON.
  return record("AuthUser", required("id", &R::id), required("email", &R::email), required("role", &R::role),
                defaulted("name", &R::name), defaulted("sankhyaSalesRepCode", &R::sankhya_sales_rep_code),
                defaulted("subRepId", &R::sub_rep_id));
}

struct Session {
  std::string token;
  AuthUser user;

  // The token counts too: the same user under a new token is a different session.
  bool operator==(const Session&) const = default;
};

constexpr auto describe(Tag<Session>) {
  return record("Session", required("token", &Session::token), required("user", &Session::user));
}

struct Invitation {
  std::string email;
  std::string name;
};

constexpr auto describe(Tag<Invitation>) {
  return record("Invitation", required("email", &Invitation::email), required("name", &Invitation::name));
}

struct SubRepName {
  std::string id;
  std::string code;
  std::string name;
};

constexpr auto describe(Tag<SubRepName>) {
  using R = SubRepName;
  return record("SubRepName", required("id", &R::id), required("code", &R::code), required("name", &R::name));
}

struct AccountUser {
  std::string name;
  std::string email;
  Role role;
};

constexpr auto describe(Tag<AccountUser>) {
  using R = AccountUser;
  return record("AccountUser", required("name", &R::name), required("email", &R::email), required("role", &R::role));
}

struct AccountRep {
  std::int64_t code = 0;
  std::string name;
  std::optional<std::string> email;
  std::optional<std::string> manager;
  std::optional<std::string> region;
};

constexpr auto describe(Tag<AccountRep>) {
  using R = AccountRep;
  return record("AccountRep", required("code", &R::code), required("name", &R::name), optional("email", &R::email),
                optional("manager", &R::manager), optional("region", &R::region));
}

struct AccountCompany {
  std::string name;
  std::optional<std::string> trade_name;
  std::optional<std::string> tax_id;
  std::optional<std::string> state_registration;
  std::optional<std::string> phone;
  std::optional<std::string> email;
  std::optional<std::string> address;
  std::optional<std::string> city;
};

constexpr auto describe(Tag<AccountCompany>) {
  using R = AccountCompany;
  return record("AccountCompany", required("name", &R::name), optional("tradeName", &R::trade_name),
                optional("taxId", &R::tax_id), optional("stateRegistration", &R::state_registration),
                optional("phone", &R::phone), optional("email", &R::email), optional("address", &R::address),
                optional("city", &R::city));
}

struct AccountProfile {
  AccountUser user;
  std::optional<AccountRep> rep;
  std::optional<AccountCompany> company;
  // A vector cannot tell absent from empty, unlike the optionals around it; both lists are marked
  // required.
  std::vector<Branch> branches;
  std::optional<SubRepName> sub_rep;
  std::vector<SubRepName> team;
};

constexpr auto describe(Tag<AccountProfile>) {
  using R = AccountProfile;
  return record("AccountProfile", required("user", &R::user), optional("rep", &R::rep),
                optional("company", &R::company), required("branches", &R::branches), optional("subRep", &R::sub_rep),
                required("team", &R::team));
}

struct MonitoringConfig {
  // One made in code starts disabled and without a `dsn`, so monitoring is off until both are set.
  bool enabled = false;
  std::optional<std::string> dsn;
  std::string environment = "production";
  double traces_sample_rate = 0;

  // Compares the sample rate exactly, without a tolerance.
  bool operator==(const MonitoringConfig&) const = default;
};

constexpr auto describe(Tag<MonitoringConfig>) {
  using R = MonitoringConfig;
  return record("MonitoringConfig", required("enabled", &R::enabled), optional("dsn", &R::dsn),
                required("environment", &R::environment), required("tracesSampleRate", &R::traces_sample_rate));
}

/// The latest installer. Digest and signatures are hexadecimal.
struct Release {
  std::string version;
  std::string file;
  std::uint64_t size = 0;
  std::string sha256;
  std::string signature;
  std::optional<std::string> manifest_signature;
  // Kept as text; nothing here parses it or checks its form.
  std::string published_at;
};

constexpr auto describe(Tag<Release>) {
  using R = Release;
  return record("Release", required("version", &R::version), required("file", &R::file), required("size", &R::size),
                required("sha256", &R::sha256), required("signature", &R::signature),
                defaulted("manifestSignature", &R::manifest_signature), required("publishedAt", &R::published_at));
}

}  // namespace zr_api
