/*
 * Reads a Lookup by hand, because its status decides which fields must follow. The status is taken
 * out first, the rest is read as the record for that status, and both go into one Lookup. An
 * object and an array are accepted alike.
 */
#include "zr_api/types/registration.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "zr_base/record.h"

namespace zr_api {
namespace {

using zr_base::fail;
using zr_base::from_json;
using zr_base::Json;

struct Found {
  Company company;
  bool already_customer = false;
};

constexpr auto describe(Tag<Found>) {
  return record("variant Lookup::Found", required("company", &Found::company),
                required("alreadyCustomer", &Found::already_customer));
}

// The parameter makes a separate type for each status, so that each can have its own record name.
template <LookupStatus>
struct NoCompany {
  bool already_customer = false;
};

template <LookupStatus status>
constexpr auto describe(Tag<NoCompany<status>>) {
  return record(status == LookupStatus::NotFound ? "variant Lookup::NotFound" : "variant Lookup::Unavailable",
                required("alreadyCustomer", &NoCompany<status>::already_customer));
}

template <LookupStatus status>
zr_base::Result<Lookup> without_company(Json&& fields) {
  return Lookup{status, std::nullopt, ZR_TRY(from_json<NoCompany<status>>(std::move(fields))).already_customer};
}

}  // namespace

zr_base::Result<Lookup> read_lookup(Json&& json) {
  if (!json.is_structured()) return fail(zr_base::invalid_type(json, "internally tagged enum Lookup"));
  // In an array the status comes first; an empty array gives end() and so the missing field error.
  const auto tag = json.is_object() ? json.find("status") : json.begin();
  if (tag == json.end()) return fail("missing field `status`");
  if (!tag->is_string()) return fail(zr_base::invalid_type(*tag, "variant identifier"));
  // Reads a copy, since the erase that follows destroys the element.
  const LookupStatus status = ZR_TRY(from_json<LookupStatus>(Json(*tag)));
  json.erase(tag);
  // Counts what is left without the status: ["not_found", true, 1] leaves 2 elements where 1 is
  // expected, so it fails. An array that is too short goes on to from_json.
  if (const std::size_t fields = status == LookupStatus::Found ? 2 : 1; json.is_array() && json.size() > fields)
    return fail(fmt::format("invalid length {}, expected {} in sequence", json.size(),
                            fields == 1 ? "1 element" : "2 elements"));

  if (status == LookupStatus::NotFound) return without_company<LookupStatus::NotFound>(std::move(json));
  if (status == LookupStatus::Unavailable) return without_company<LookupStatus::Unavailable>(std::move(json));
  Found found = ZR_TRY(from_json<Found>(std::move(json)));
  return Lookup{status, std::move(found.company), found.already_customer};
}

}  // namespace zr_api
