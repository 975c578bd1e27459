/*
 * Draws the main and the billing address of a registration, and the dialog in which a city is
 * picked. Both addresses use the same builders, told apart by a `billing` flag. A city hangs on
 * its state: the city button can be pressed once a state is set, the press opens the dialog
 * through `form.city_search`, and the dialog searches what `form.cities` holds for that state.
 * Nothing here changes the form; presses and picks go out as messages that update.cpp handles.
 */
#include "zr_base/text.h"

#include <fmt/format.h>
#include "zr_core/search.h"
#include "zr_desktop/screens/customer_form/fields.h"
#include "zr_desktop/screens/customer_form/inputs.h"

namespace zr_desktop::screens::customer_form {
namespace {

// Caps the matches, not the cities looked through: when 500 cities match, the first 200 in the
// list's order are shown, and a longer query brings up the rest.
constexpr std::size_t max_cities_shown = 200;
constexpr float city_list_height = 360;
constexpr float city_row_height = 38;

Element state_cell(const Inputs& in, bool billing) {
  const std::string& state = address_of(in.form.registration, billing).state;
  // Until the options arrive this list is empty, and the address's state still shows through the
  // placeholder.
  const auto states = in.form.options.value ? in.form.options.value->states : std::vector<std::string>{};
  // The picker answers with an index, so the callback keeps its own copy of the states it was
  // built with and reads the index against that copy.
  const auto pick = [states, billing, send = in.send](std::size_t index) {
    send.now(StatePicked{billing, states[index]});
  };
  const auto found = std::ranges::find(states, state);
  // With the states AC, AL and SP, an address in SP selects index 2; a state that is not listed
  // selects nothing.
  const auto selected = found == states.end() ? std::nullopt : std::optional<std::size_t>(found - states.begin());
  // A state that the lookup filled in shows even while it is not among the options.
  const std::string placeholder = state.empty() ? in.t("statePlaceholder") : state;
  return in.labeled("stateLabel", pick_list(placeholder, states, selected, pick), address_path(billing, "state"));
}

Style city_button_style(bool enabled, bool wrong) {
  const Look rest =
      style::outlined(enabled ? color::surface : color::subtle, wrong ? color::danger : color::border, pill);
  // A wrong city keeps the danger border in this second look too, so its error mark does not
  // vanish when the look changes.
  return {rest, {.border = wrong ? color::danger : color::muted_text}};
}

Element city_cell(const Inputs& in, bool billing) {
  const RegistrationAddress& address = address_of(in.form.registration, billing);
  const bool enabled = !address.state.empty();
  const std::string path = address_path(billing, "cityCode");
  // The code, not the name, decides whether a city counts as chosen.
  Element shown =
      address.city_code ? text(address.city_name) : muted(in.t(enabled ? "cityPlaceholder" : "pickStateFirst"));
  const Element control = row({shown.one_line().width(fill), icon(Icon::ChevronDown, 16, color::muted_text)})
                              .center_y()
                              .padding(14, 20)
                              .style(city_button_style(enabled, in.error_text(path).has_value()))
                              .on_press(when(enabled, in.send(CitySearchOpened{billing})));
  return in.labeled("cityLabel", control, path);
}

Element address_block(const Inputs& in, bool billing) {
  const std::size_t columns = in.ctx.width_class == WidthClass::Phone ? 1 : 2;
  return column(
             {grid({in.field({Field::ZipCode, billing}, "zipCodeLabel", "zipCodePlaceholder"), state_cell(in, billing)},
                   columns, 16),
              city_cell(in, billing),
              grid({in.field({Field::Neighborhood, billing}, "neighborhoodLabel"),
                    in.field({Field::Street, billing}, "streetLabel"),
                    in.field({Field::Number, billing}, "numberLabel", "numberPlaceholder"),
                    in.field({Field::Complement, billing}, "complementLabel")},
                   columns, 16)})
      .spacing(16);
}

Element billing_block(const Inputs& in) {
  const bool same = in.form.registration.billing_same_as_main;
  const Element choice = column({checkbox(in.t("billingSameAsMain"), same, in.edit(BillingSameToggled{!same})),
                                 muted(in.t("billingSameAsMainHint"), 12)})
                             .spacing(8);
  // Ticking the box hides these fields but leaves the billing address in the registration, so
  // unticking it brings back what was typed there.
  return column({choice, same ? Element{} : address_block(in, true)}).spacing(16);
}

Element city_results(const Inputs& in, const std::string& state, Text query) {
  const auto cached = in.form.cities.find(state);
  if (cached == in.form.cities.end() || !cached->second.value) return muted(in.ctx.t("common.loading"));

  // The cities' search keys went through the same `normalize` when they arrived, in update.cpp;
  // the query must too, or the two would not match.
  const std::string wanted = zr_core::search::normalize(query);
  // These point into the list kept in `form.cities`, so that list must outlive the rows built from
  // them.
  std::vector<const zr_api::City*> found;
  for (const auto& city : *cached->second.value)
    if (found.size() < max_cities_shown && zr_base::text::contains(city.search_key, wanted)) found.push_back(&city);
  if (found.empty()) return muted(in.t("noCity"));

  struct Shown {
    std::vector<const zr_api::City*> found;
    Send<Message> send;
  };
  const auto city_row = [](const Shown& shown, std::size_t index) {
    return text(shown.found[index]->name)
        .one_line()
        .width(fill)
        .padding(10, 12)
        .style(style::list_row_button())
        .on_press(shown.send(CityPicked{*shown.found[index]}));
  };
  // Read before `found` is moved from: the arguments of the call below have no fixed order, so a
  // `found.size()` there could already see an emptied vector.
  const std::size_t count = found.size();
  return scroll(windowed(count, city_row_height, {Shown{std::move(found), in.send}, city_row}).spacing(2)).height(fill);
}

}  // namespace

Element addresses_tab(const Inputs& in) {
  return grid({section_card(in.t("mainAddress"), {}, address_block(in, false)),
               section_card(in.t("billingAddress"), {}, billing_block(in))},
              in.ctx.width_class < WidthClass::Wide ? 1 : 2, 16);
}

Element city_dialog(const Inputs& in) {
  const auto& search = in.form.city_search;
  // `city_search` being set is what keeps the dialog open, and its `billing` says which address
  // the city is for.
  if (!search) return {};
  const std::string& state = address_of(in.form.registration, search->billing).state;
  const Element body =
      column({search_field(in.t("citySearch"), search->query, in.send.with<CitySearchEdited>(), {}, "city-search"),
              container(city_results(in, state, search->query)).width(fill).height(city_list_height)})
          .spacing(12);
  return dialog(
      in.ctx,
      {.title = fmt::format("{} · {}", in.t("cityLabel"), state), .body = body, .close = in.send(CitySearchClosed{})});
}

}  // namespace zr_desktop::screens::customer_form
