/*
 * Describes customers as they are searched, listed and shown in full. A CustomersQuery carries the
 * search text, a CustomersFilter and the window of results, and a CustomerPage brings back the
 * customers of that window with the kinds of match. CustomerRecord widens one Customer with
 * addresses, contacts and commercial terms. The free functions work on these types: named_matches
 * reduces the kinds of match of a page, while with_states and find_bar keep the place names in a
 * filter consistent.
 */
#pragma once

#include <vector>

#include "zr_api/types/common.h"
#include "zr_core/dates.h"

namespace zr_api {

struct Activity {
  // Empty when there is no such day, whereas the counts and sums beside it start at zero; a reader
  // has to handle the empty case apart from them.
  std::optional<std::string> last_order_on;
  std::int64_t open_bills = 0;
  double open_bills_total = 0;
  std::int64_t overdue_bills = 0;
  double overdue_bills_total = 0;
};

constexpr auto describe(Tag<Activity>) {
  using R = Activity;
  // All five keys are described as defaulted, so their fallbacks are the initialisers above: no
  // day and zero amounts.
  return record("Activity", defaulted("lastOrderOn", &R::last_order_on), defaulted("openBills", &R::open_bills),
                defaulted("openBillsTotal", &R::open_bills_total), defaulted("overdueBills", &R::overdue_bills),
                defaulted("overdueBillsTotal", &R::overdue_bills_total));
}

struct Customer {
  // The integer code is the customer's identity on the wire; tax_id is optional and cannot stand
  // in for it.
  std::int64_t sankhya_customer_code = 0;
  std::string company_name;
  std::optional<std::string> trade_name;
  std::optional<std::string> tax_id;
  std::string type;
  std::optional<std::string> email;
  std::optional<std::string> phone;
  bool is_active = false;
  std::optional<std::string> price_table_code;
  std::optional<Branch> preferred_branch;
  std::optional<std::string> city;
  std::optional<std::string> state;
  Activity activity;
};

constexpr auto describe(Tag<Customer>) {
  using R = Customer;
  // "activity" is required here although the fields inside Activity are all defaulted, so the
  // object itself is expected even when it has nothing to tell.
  return record("Customer", required("sankhyaCustomerCode", &R::sankhya_customer_code),
                required("companyName", &R::company_name), defaulted("tradeName", &R::trade_name),
                defaulted("taxId", &R::tax_id), required("type", &R::type), defaulted("email", &R::email),
                defaulted("phone", &R::phone), required("isActive", &R::is_active),
                defaulted("priceTableCode", &R::price_table_code), defaulted("preferredBranch", &R::preferred_branch),
                defaulted("city", &R::city), defaulted("state", &R::state), required("activity", &R::activity));
}

// The order carries meaning: named_matches compares with < Address, so the kinds that are not
// worth telling alone must stand before Address and the others from Address on. A kind put in the
// wrong half changes what the user is told.
enum class SearchMatch { Name, Code, Document, Address, City, State, Other };
constexpr auto describe(Tag<SearchMatch>) {
  // Six names serve seven enumerators. Other has no name of its own in the list and is covered by
  // or_other, so it must remain outside the named ones.
  return enumeration("name", "code", "document", "address", "city", "state").or_other();
}

/// Those worth telling the user: none when only the name, code or document matched.
std::vector<SearchMatch> named_matches(const std::vector<SearchMatch>& matched);

struct CustomerPage {
  std::vector<Customer> items;
  // The total is a separate figure from items.size(), because items holds only the window given by
  // limit and offset. With a total of 45, a limit of 20 and an offset of 40, at most 5 items are
  // left to show.
  std::uint32_t total = 0;
  std::uint32_t limit = 0;
  std::uint32_t offset = 0;
  std::vector<SearchMatch> matched_by;
  /// Not on the wire: set where this computer's store answered, which searches only the active customers while the
  /// office lists the inactive ones too.
  bool active_only = false;
};

constexpr auto describe(Tag<CustomerPage>) {
  using R = CustomerPage;
  // active_only has no entry, so a page filled through this description keeps it at false; the
  // code that answers from the local store has to set it by hand.
  return record("CustomerPage", required("items", &R::items), required("total", &R::total),
                required("limit", &R::limit), required("offset", &R::offset), defaulted("matchedBy", &R::matched_by));
}

enum class BillsFilter { Bills, Overdue, Clear };
constexpr auto describe(Tag<BillsFilter>) { return enumeration("bills", "overdue", "clear"); }

enum class CustomerSort { Name, Recent, Oldest, Overdue };
constexpr auto describe(Tag<CustomerSort>) { return enumeration("name", "recent", "oldest", "overdue"); }

/// Cities are coded place names: "SP|Campinas".
struct CustomersFilter {
  std::vector<zr_core::CustomerLegend> purchases;
  std::vector<BillsFilter> bills;
  // Change the states through with_states rather than directly, or cities of states that are no
  // longer chosen stay in the filter.
  std::vector<std::string> states;
  std::vector<std::string> cities;
  CustomerSort sort = CustomerSort::Name;

  // The lists are compared in order, so the same states chosen in another order make an unequal
  // filter.
  bool operator==(const CustomersFilter&) const = default;
};

constexpr auto describe(Tag<CustomersFilter>) {
  using R = CustomersFilter;
  // Only "sort" is defaulted, with Name as its initialiser. The four lists are required, even
  // where they are empty because nothing is chosen.
  return record("CustomersFilter", required("purchases", &R::purchases), required("bills", &R::bills),
                required("states", &R::states), required("cities", &R::cities), defaulted("sort", &R::sort));
}

/// The state and the city of a coded place name.
std::optional<std::pair<std::string_view, std::string_view>> find_bar(std::string_view place);

/// With these states, and only the cities that lie in them.
CustomersFilter with_states(CustomersFilter filter, std::vector<std::string> states);

struct CustomersQuery {
  std::optional<std::string> search;
  CustomersFilter filters;
  std::string today;
  std::uint32_t limit = 0;
  std::uint32_t offset = 0;
  // Stands outside CustomersFilter, as do the search, the day and the window. Two queries may
  // therefore have equal filters and still ask for different customers.
  bool sellable_only = false;
};

constexpr auto describe(Tag<CustomersQuery>) {
  using R = CustomersQuery;
  // Without a search the key is left out altogether, through omit_none.
  return record("CustomersQuery", defaulted("search", &R::search).omit_none(), required("filters", &R::filters),
                required("today", &R::today), required("limit", &R::limit), required("offset", &R::offset),
                required("sellableOnly", &R::sellable_only));
}

struct PlaceState {
  std::string uf;
  std::uint32_t count = 0;

  bool operator==(const PlaceState&) const = default;
};

constexpr auto describe(Tag<PlaceState>) {
  return record("PlaceState", required("uf", &PlaceState::uf), required("count", &PlaceState::count));
}

// A city name can occur in more than one state, so uf and name identify the place only together.
// The two are separate here, while CustomersFilter::cities holds them joined by a bar.
struct PlaceCity {
  std::string uf;
  std::string name;
  std::uint32_t count = 0;

  // The count is compared too: the same city with a changed count is unequal, so this does not
  // serve to look a place up.
  bool operator==(const PlaceCity&) const = default;
};

constexpr auto describe(Tag<PlaceCity>) {
  using R = PlaceCity;
  return record("PlaceCity", required("uf", &R::uf), required("name", &R::name), required("count", &R::count));
}

struct CustomerPlaces {
  std::vector<PlaceState> states;
  std::vector<PlaceCity> cities;
};

constexpr auto describe(Tag<CustomerPlaces>) {
  return record("CustomerPlaces", required("states", &CustomerPlaces::states),
                required("cities", &CustomerPlaces::cities));
}

struct Address {
  // Any part of an address may be absent, including the city, so text made from it has to skip
  // empty parts.
  std::optional<std::string> street;
  std::optional<std::string> number;
  std::optional<std::string> complement;
  std::optional<std::string> neighborhood;
  std::optional<std::string> city;
  std::optional<std::string> state;
  std::optional<std::string> zip_code;
};

constexpr auto describe(Tag<Address>) {
  using R = Address;
  return record("Address", defaulted("street", &R::street), defaulted("number", &R::number),
                defaulted("complement", &R::complement), defaulted("neighborhood", &R::neighborhood),
                defaulted("city", &R::city), defaulted("state", &R::state), defaulted("zipCode", &R::zip_code));
}

struct Named {
  // Free JSON because the code may be a string or another JSON value; label_of handles both. Do
  // not assume a number.
  zr_base::FreeJson code;
  std::optional<std::string> name;
};

constexpr auto describe(Tag<Named>) {
  return record("Named", required("code", &Named::code), defaulted("name", &Named::name));
}

/// "Atacado (#3)", or "#3" without a name.
std::string label_of(const Named& named);

struct Contact {
  std::string name;
  std::optional<std::string> role;
  std::optional<std::string> email;
  std::optional<std::string> phone;
  std::optional<std::string> mobile;
};

constexpr auto describe(Tag<Contact>) {
  using R = Contact;
  return record("Contact", required("name", &R::name), defaulted("role", &R::role), defaulted("email", &R::email),
                defaulted("phone", &R::phone), defaulted("mobile", &R::mobile));
}

struct CustomerRecord {
  Customer customer;
  std::optional<std::string> state_registration;
  Address address;
  // An absent billing address is distinct from an Address whose parts are all empty. Test the
  // outer optional first.
  std::optional<Address> billing_address;
  std::optional<Named> business_segment;
  std::optional<Named> price_table;
  std::optional<double> credit_limit;
  std::vector<Contact> contacts;
};

constexpr auto describe(Tag<CustomerRecord>) {
  using R = CustomerRecord;
  // The customer's keys lie at the top level of the record, without a "customer" object. New keys
  // here must not repeat one of Customer's: "city" and "state" are taken there, while those of the
  // address are nested under "address".
  return record("CustomerRecord", flatten(&R::customer), optional("stateRegistration", &R::state_registration),
                required("address", &R::address), optional("billingAddress", &R::billing_address),
                optional("businessSegment", &R::business_segment), optional("priceTable", &R::price_table),
                optional("creditLimit", &R::credit_limit), defaulted("contacts", &R::contacts));
}

}  // namespace zr_api
