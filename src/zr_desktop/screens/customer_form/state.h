#pragma once

#include <map>

#include "zr_api/types/registration.h"
#include "zr_api/types/sync.h"
#include "zr_desktop/screens/screen.h"

/// The registration of a new customer.
namespace zr_desktop::screens::customer_form {

using zr_core::registration::RegistrationAddress;
using zr_core::registration::RegistrationForm;
using FormTab = zr_core::registration::RegistrationTab;

enum class Field {
  TaxId,
  CompanyName,
  TradeName,
  StateRegistration,
  Phone,
  Email,
  ZipCode,
  Street,
  Number,
  Complement,
  Neighborhood,
  ContactName,
  ContactRole,
  ContactPhone,
  ContactMobile,
  ContactEmail,
};

/// One text of the form. `billing` counts only for an address's fields, and `contact` for a contact's.
struct Target {
  Field field;
  bool billing = false;
  std::size_t contact = 0;
};

enum class LookupNotice { Filled, Inactive, CityUnknown, AlreadyCustomer, NotFound, Unavailable };

struct TaxIdLookup {
  /// Normalised.
  std::string tax_id;
  Request request;
  std::vector<LookupNotice> notices;
  /// What `Inactive` tells.
  std::string status;
};

struct CitySearch {
  bool billing = false;
  std::string query;
};

struct CustomerForm {
  RegistrationForm registration;
  /// Empty until the first save, and live from then on.
  zr_core::registration::RegistrationErrors errors;
  bool save_attempted = false;
  FormTab tab = FormTab::Data;
  Loadable<zr_api::RegistrationOptions> options;
  /// By state, with their search keys normalised.
  std::map<std::string, Loadable<std::vector<zr_api::City>>> cities;
  std::optional<CitySearch> city_search;
  TaxIdLookup lookup;
  Request save;
  std::optional<std::string> error_text;
  /// Asks whether what was typed may be lost. The section holds back the navigation that would lose it meanwhile.
  bool leave_dialog = false;
};

struct TabSelected {
  FormTab tab;
};
struct FieldEdited {
  Target target;
  std::string text;
};
struct TaxIdSubmitted {};
struct ExemptToggled {
  bool on;
};
struct SegmentPicked {
  std::int64_t code;
};
struct PriceTablePicked {
  std::string code;
};
struct StatePicked {
  bool billing;
  std::string state;
};
struct CitySearchOpened {
  bool billing;
};
struct CitySearchEdited {
  std::string text;
};
struct CityPicked {
  zr_api::City city;
};
struct CitySearchClosed {};
struct CitiesLoaded : Reply<std::vector<zr_api::City>> {};
struct OptionsLoaded : Reply<zr_api::RegistrationOptions> {};
struct OptionsRetried {};
struct BillingSameToggled {
  bool on;
};
struct ContactAdded {};
struct ContactRemoved {
  std::size_t index;
};
struct LookupPressed {};
struct LookupAnswered : Reply<zr_api::Lookup> {};
struct SavePressed {};
struct SaveAnswered : Reply<zr_api::PushResult> {};
struct Cancelled {};
struct LeaveAnswered {
  bool leave;
};

/// What changes the registration and needs nothing of the server.
using Edit = std::variant<FieldEdited, ExemptToggled, SegmentPicked, PriceTablePicked, BillingSameToggled, ContactAdded,
                          ContactRemoved>;
using Message = std::variant<Edit, TabSelected, TaxIdSubmitted, StatePicked, CitySearchOpened, CitySearchEdited,
                             CityPicked, CitySearchClosed, CitiesLoaded, OptionsLoaded, OptionsRetried, LookupPressed,
                             LookupAnswered, SavePressed, SaveAnswered, Cancelled, LeaveAnswered>;
using Outcome = OutcomeOf<Message>;

}  // namespace zr_desktop::screens::customer_form
