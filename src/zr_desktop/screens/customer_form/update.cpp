/*
 * Turns the form's messages into changes of `CustomerForm` and into requests to the server.
 * `update` hands each message to its handler. A handler that needs the server starts a `fetch` on
 * a request kept in the form, and the answer comes back as a later message whose token tells which
 * request it belongs to. Edits, picks and lookup answers are followed by `revalidate`, so that the
 * errors shown keep up with the registration. An ending in the returned `Updated` tells the owner
 * that the form is done.
 */
#include "zr_desktop/screens/customer_form/customer_form.h"

#include "zr_api/procedures.h"
#include "zr_base/random.h"
#include "zr_core/document.h"
#include "zr_core/search.h"
#include "zr_desktop/screens/customer_form/fields.h"
#include "zr_desktop/screens/shared/customers/texts.h"
#include "zr_offline/send.h"

namespace zr_desktop::screens::customer_form {
namespace {

namespace rules = zr_core::registration;

constexpr auto server_error_key = "customerProposals.refusal.server_error";

// Does nothing before the first save attempt, so a user still filling in the form sees no errors.
// After it, the whole list is replaced, which also removes the errors that have been mended.
void revalidate(CustomerForm& form) {
  if (!form.save_attempted) return;
  auto checked = rules::validate(form.registration);
  form.errors = checked ? rules::RegistrationErrors{} : std::move(checked.error());
}

void apply_edit(RegistrationForm& registration, const Edit& edit) {
  auto& contacts = registration.contacts;
  match(
      edit, [&](const FieldEdited& typed) { type_into(registration, typed.target, typed.text); },
      [&](const ExemptToggled& exempt) {
        registration.state_registration_exempt = exempt.on;
        // An exempt customer must not keep a number typed earlier. Turning the exemption off again
        // leaves the field empty.
        if (exempt.on) registration.state_registration.clear();
      },
      [&](const SegmentPicked& picked) { registration.business_segment_code = picked.code; },
      [&](const PriceTablePicked& picked) { registration.price_table_code = picked.code; },
      [&](const BillingSameToggled& same) { registration.billing_same_as_main = same.on; },
      [&](const ContactAdded&) {
        // At the maximum the message is ignored and the list stays as it is.
        if (contacts.size() < rules::max_contacts) contacts.emplace_back();
      },
      [&](const ContactRemoved& removed) {
        // The last contact cannot be removed, and an index past the end, as from a second press on
        // a contact already gone, is ignored.
        if (contacts.size() > 1 && removed.index < contacts.size())
          contacts.erase(contacts.begin() + static_cast<std::ptrdiff_t>(removed.index));
      });
}

// States and cities.

std::vector<zr_api::City> with_normal_keys(std::vector<zr_api::City> cities) {
  // Done once on arrival, so that the city dialog has just the query to normalise as the user
  // types.
  for (auto& city : cities) city.search_key = zr_core::search::normalize(city.search_key);
  return cities;
}

// Asks for a state's cities unless they are already here or on their way, so callers may call it
// freely. An entry left without a value by an ended request is asked for again the next time.
Outcome load_cities(CustomerForm& form, const std::string& state, const Env& env) {
  // Comes before the map is touched, so that a state that is empty or not two characters long
  // creates no entry in it.
  if (state.size() != 2) return {};
  auto& cities = form.cities[state];
  if (cities.value || cities.loading()) return {};
  return fetch<CitiesLoaded>(env, cities.request, [state](const Backend& backend) {
    return zr_api::customers_cities(backend.api, state).map(with_normal_keys);
  });
}

Outcome receive_cities(CustomerForm& form, CitiesLoaded& loaded) {
  // The reply carries a token and no state, so its entry is found by the request that the token
  // belongs to. A reply that fits none is dropped.
  for (auto& [state, cities] : form.cities)
    if (cities.request.is(loaded.token)) return receive<Message>(cities, loaded);
  return {};
}

Outcome pick_state(CustomerForm& form, const StatePicked& picked, const Env& env) {
  RegistrationAddress& address = address_of(form.registration, picked.billing);
  // Compared before the new state is stored. Going from SP to RJ drops the city, while picking SP
  // again keeps it.
  if (address.state != picked.state) {
    address.city_code.reset();
    address.city_name.clear();
  }
  address.state = picked.state;
  revalidate(form);
  return load_cities(form, picked.state, env);
}

Outcome open_city_search(CustomerForm& form, bool billing, const Env& env) {
  const std::string& state = address_of(form.registration, billing).state;
  // The list is looked up by state, so without one there is nothing to search.
  if (state.empty()) return {};
  form.city_search = CitySearch{billing};
  return load_cities(form, state, env);
}

void pick_city(CustomerForm& form, const zr_api::City& city) {
  if (!form.city_search) return;
  // `CityPicked` does not say which address it is for; the open search does. It must therefore be
  // read before the search is reset below, which closes the dialog.
  RegistrationAddress& address = address_of(form.registration, form.city_search->billing);
  address.city_code = city.code;
  address.city_name = city.name;
  form.city_search.reset();
  revalidate(form);
}

// The lookup of the CNPJ.

Outcome look_up(CustomerForm& form, const Env& env) {
  const std::string tax_id = zr_core::document::normalize_tax_id(form.registration.tax_id);
  if (form.lookup.request.pending() || !rules::is_valid_cnpj(tax_id)) return {};
  // Replaces the whole lookup, so the notices and status of the previous number go away. It has to
  // come before `fetch`, which starts the request held inside it.
  form.lookup = {tax_id};
  return fetch<LookupAnswered>(env, form.lookup.request, [tax_id](const Backend& backend) {
    return zr_api::customers_lookup_tax_id(backend.api, tax_id);
  });
}

// Notices can add up: an inactive company with a status, a state but no city code, that is already
// a customer, gives `Filled`, `Inactive`, `CityUnknown` and `AlreadyCustomer`, in that order.
std::vector<LookupNotice> lookup_notices(const zr_api::Lookup& lookup) {
  std::vector<LookupNotice> notices;
  if (const auto& company = lookup.company) {
    notices.push_back(LookupNotice::Filled);
    if (!company->active && company->registration_status) notices.push_back(LookupNotice::Inactive);
    if (company->address.state && !company->address.city_code) notices.push_back(LookupNotice::CityUnknown);
  } else {
    notices.push_back(lookup.status == zr_api::LookupStatus::NotFound ? LookupNotice::NotFound
                                                                      : LookupNotice::Unavailable);
  }
  if (lookup.already_customer) notices.push_back(LookupNotice::AlreadyCustomer);
  return notices;
}

Outcome receive_lookup(CustomerForm& form, const LookupAnswered& answer, const Env& env) {
  // An answer to a request that is no longer the current one must not write into the form.
  if (!form.lookup.request.finish(answer.token)) return {};
  if (is_signed_out(answer.result)) return ask::SignOut{};
  if (!answer.result) {
    form.lookup.notices = {LookupNotice::Unavailable};
    return {};
  }
  form.lookup.notices = lookup_notices(*answer.result);
  if (const auto& company = answer.result->company) {
    fill_from_company(form.registration, *company);
    // Takes the number that was looked up, not the one now in the field, which the user may have
    // changed while waiting; number and company data thus belong together.
    form.registration.tax_id = rules::format_cnpj(form.lookup.tax_id);
    form.lookup.status = company->registration_status.value_or("");
  }
  revalidate(form);
  // The lookup may have set another state, so its cities are fetched before the user opens the
  // search. For a state already loaded this does nothing.
  return load_cities(form, form.registration.main_address.state, env);
}

// Saving.

Outcome save(CustomerForm& form, const Env& env) {
  // One save at a time: a second press while the first is under way would send the customer again
  // under another id.
  if (form.save.pending()) return {};
  form.save_attempted = true;
  auto valid = rules::validate(form.registration);
  if (!valid) {
    form.errors = std::move(valid.error());
    // Reads the errors just stored, so it must follow them. The set is sorted, so a form with
    // errors on several tabs opens the one that comes first in the enum.
    form.tab = *tabs_with_errors(form).begin();
    // The first field to mend, on the tab shown, which is heard with its error.
    const auto first =
        std::ranges::find(form.errors, form.tab, [](const auto& error) { return rules::tab_of_field(error.path); });
    return Outcome(zr_gui::focus(first->path)) + zr_gui::reveal(first->path);
  }
  form.errors.clear();
  form.error_text.reset();
  // A new id each time: under the old one the back office would only repeat its refusal.
  const zr_api::ProposalPayload payload{std::move(*valid), zr_base::new_uuid()};
  return fetch<SaveAnswered>(env, form.save, [payload](const Backend& backend) {
    return zr_offline::send_or_queue(backend, payload.local_proposed_id, payload);
  });
}

Updated receive_save(CustomerForm& form, const SaveAnswered& answer, const Translations& t) {
  if (!form.save.finish(answer.token)) return {};
  const auto& result = answer.result;
  // The form stays as it is, with no error text and no ending.
  if (is_signed_out(result)) return {ask::SignOut{}};
  // The branches that set an error text fall through to the empty result at the end, which keeps
  // the form open for another try. An accepted or queued customer is what ends it. For a
  // rejection, a known text for the reason code comes first, then the server's own reason, then
  // the general message.
  if (!result && result.error() == ApiErrorClass::Unreadable)
    form.error_text = t("desktop.unreadable");
  else if (!result)
    form.error_text = t(result.error() == ApiErrorClass::Unavailable ? "login.errors.offline" : server_error_key);
  else if (result->is_unsaved())
    form.error_text =
        t(result->reason_code == "disk_full" ? "desktop.disk.customerFull" : "desktop.disk.customerFailed");
  else if (result->is_rejected())
    form.error_text =
        customers::refusal_text(t, result->reason_code).value_or(result->reason.value_or(t(server_error_key)));
  else
    return {{}, result->is_queued() ? Ending::Queued : Ending::Created};
  return {};
}

}  // namespace

Outcome load_options(CustomerForm& form, const Env& env) {
  form.options.reset();
  return fetch<OptionsLoaded>(env, form.options.request, [](const Backend& backend) {
    return zr_api::customers_registration_options(backend.api);
  });
}

Updated update(CustomerForm& form, Message message, const Env& env) {
  return match(
      std::move(message),
      [&](Edit&& edit) {
        apply_edit(form.registration, edit);
        revalidate(form);
        return Updated{};
      },
      [&](TabSelected&& selected) {
        form.tab = selected.tab;
        return Updated{};
      },
      [&](TaxIdSubmitted&&) {
        std::string& tax_id = form.registration.tax_id;
        if (!rules::is_valid_cnpj(tax_id)) return Updated{};
        // The number is put in its usual format even when no lookup follows.
        tax_id = rules::format_cnpj(tax_id);
        // Enter also looks the company up, but once for a number: a second lookup would write over the names that
        // the user has corrected since.
        if (form.lookup.tax_id == zr_core::document::normalize_tax_id(tax_id)) return Updated{};
        return Updated{look_up(form, env)};
      },
      [&](StatePicked&& picked) { return Updated{pick_state(form, picked, env)}; },
      [&](CitySearchOpened&& opened) { return Updated{open_city_search(form, opened.billing, env)}; },
      [&](CitySearchEdited&& typed) {
        if (form.city_search) form.city_search->query = std::move(typed.text);
        return Updated{};
      },
      [&](CityPicked&& picked) {
        pick_city(form, picked.city);
        return Updated{};
      },
      [&](CitySearchClosed&&) {
        form.city_search.reset();
        return Updated{};
      },
      [&](CitiesLoaded&& loaded) { return Updated{receive_cities(form, loaded)}; },
      [&](OptionsLoaded&& loaded) { return Updated{receive<Message>(form.options, loaded)}; },
      [&](OptionsRetried&&) { return Updated{load_options(form, env)}; },
      [&](LookupPressed&&) { return Updated{look_up(form, env)}; },
      [&](LookupAnswered&& answer) { return Updated{receive_lookup(form, answer, env)}; },
      [&](SavePressed&&) { return Updated{save(form, env)}; },
      [&](SaveAnswered&& answer) { return receive_save(form, answer, env.t); },
      [&](Cancelled&&) {
        // An untouched form closes at once; otherwise the dialog opens and `LeaveAnswered`
        // decides.
        return asks_to_leave(form) ? Updated{} : Updated{{}, Ending::Closed};
      },
      [&](LeaveAnswered&& answer) {
        form.leave_dialog = false;
        return answer.leave ? Updated{{}, Ending::Closed} : Updated{};
      });
}

bool asks_to_leave(CustomerForm& form) {
  // Compares with a new form, so text that was typed and deleted again does not count, while a
  // ticked box does. The flag is also set back to false when there is nothing to lose.
  form.leave_dialog = form.registration != RegistrationForm{};
  return form.leave_dialog;
}

std::set<FormTab> tabs_with_errors(const CustomerForm& form) {
  std::set<FormTab> tabs;
  for (const auto& error : form.errors) tabs.insert(rules::tab_of_field(error.path));
  return tabs;
}

}  // namespace zr_desktop::screens::customer_form
