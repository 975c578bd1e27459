/*
 * Loads the states and cities to choose from, draws the pills and the dialog, and applies each
 * choice to the caller's filter. `load` fetches the places and `entries_of` makes labelled, sorted
 * entries of them, which the picker keeps for later openings. `Open` sets the mode, which decides
 * both the list that the dialog shows and the part of the filter that `Toggle` and `Clear` change.
 * `update` starts no request itself: its `Next` tells the caller to reload the customers, to sign
 * out or to do nothing.
 */
#include "zr_desktop/screens/shared/customers/places.h"

#include <fmt/format.h>

#include "zr_base/text.h"
#include "zr_core/places.h"
#include "zr_core/search.h"
#include "zr_desktop/screens/shared/toolbar.h"
#include "zr_offline/reads.h"

namespace zr_desktop::screens::customers::places {
namespace {

using zr_api::CustomersFilter;
using zr_core::search::normalize;

// Matches beyond this number are left out until a longer search narrows them.
constexpr std::size_t max_shown = 300;
constexpr float list_height = 360;
// Given to the windowed list and set on each row; the two must agree for rows to sit where the
// list expects them.
constexpr float row_height = 36;
constexpr float sort_width = 210;
constexpr auto search_id = "places-search";

Entries entries_of(const zr_api::CustomerPlaces& places) {
  using zr_base::text::trim;
  Entries entries;
  for (const auto& [uf, count] : places.states) {
    const std::string name = zr_core::places::state_name(uf);
    // A code without a name of its own comes back unchanged, and is then shown once instead of
    // twice.
    const std::string label = name == uf ? uf : fmt::format("{} · {}", name, uf);
    entries.states.push_back({uf, uf, label, normalize(label), count});
  }
  for (const auto& [uf, name, count] : places.cities) {
    const std::string label = fmt::format("{} · {}", zr_core::search::title_case_place(name), uf);
    // The key joins state and city, as in "SP|CAMPINAS", so that cities of the same name in two
    // states stay apart.
    entries.cities.push_back({fmt::format("{}|{}", trim(uf), trim(name)), uf, label, normalize(label), count});
  }
  // Sorted by the normalized label, the same text that the search looks in; equal keys keep the
  // order of the answer.
  for (auto* list : {&entries.states, &entries.cities}) std::ranges::stable_sort(*list, {}, &Entry::search_key);
  return entries;
}

// A closed picker gets the cities too, so a caller for whom that matters checks the mode itself.
const std::vector<std::string>& chosen_in(const CustomersFilter& filter, Mode mode) {
  return mode == Mode::State ? filter.states : filter.cities;
}

// `chosen` is the whole new list, not a change to the old one; an empty one lifts the restriction.
// While closed, the filter stays untouched and nothing is reloaded.
Next choose(CustomersFilter& filter, Mode mode, std::vector<std::string> chosen) {
  if (mode == Mode::Closed) return Next::Nothing;
  if (mode == Mode::State)
    filter = zr_api::with_states(std::move(filter), std::move(chosen));
  else
    filter.cities = std::move(chosen);
  return Next::Reload;
}

// The pointers lead into the picker's own entries and hold only until those are replaced. The
// entries must have been loaded.
std::vector<const Entry*> matching_entries(const PlacesPicker& picker, const CustomersFilter& filter) {
  const bool of_states = picker.mode == Mode::State;
  const std::string wanted = normalize(picker.search);
  std::vector<const Entry*> found;
  for (const Entry& entry : of_states ? picker.entries.value->states : picker.entries.value->cities) {
    // Chosen states limit the cities offered: with only "SP" chosen, a city of "RJ" is skipped.
    // With none chosen, every city is offered.
    const bool offered = of_states || filter.states.empty() || std::ranges::count(filter.states, entry.state) > 0;
    if (offered && zr_base::text::contains(entry.search_key, wanted)) found.push_back(&entry);
    if (found.size() == max_shown) break;
  }
  return found;
}

Element entry_list(const PlacesPicker& picker, const CustomersFilter& filter, const ViewContext& ctx,
                   const Send<Message>& send) {
  if (!picker.entries.value) return muted(ctx.t("common.loading"));
  const auto found = matching_entries(picker, filter);
  if (found.empty())
    return muted(ctx.t(picker.mode == Mode::State ? "customers.places.noState" : "customers.places.noCity"));

  // What a row needs besides the chosen keys. `entry_row` captures nothing and gets it all as
  // arguments, so it holds no reference to this function's locals.
  struct Shown {
    std::vector<const Entry*> found;
    Send<Message> send;
  };
  const auto entry_row = [](const std::vector<std::string>& chosen, const Shown& shown, std::size_t index) {
    const Entry& entry = *shown.found[index];
    return row({checkbox(entry.label, std::ranges::count(chosen, entry.key) > 0, shown.send(Toggle{entry.key}))
                    .width(fill),
                muted(std::to_string(entry.count))})
        .spacing(12)
        .center_y()
        .height(row_height)
        .padding({0, 16, 0, 4})
        .label(entry.label)
        .role(Role::ListItem);
  };
  return scroll(windowed(found.size(), row_height, {chosen_in(filter, picker.mode), Shown{found, send}, entry_row})
                    .role(Role::List))
      .height(fill);
}

Element sort_menu(const CustomersFilter& filter, const Translations& t, const Send<Message>& send) {
  // Labels, selected index and picked index all follow this order, so the enum's numbers must run
  // from 0 without gaps.
  static constexpr auto sorts = zr_base::enum_values<zr_api::CustomerSort>();
  std::vector<std::string> labels;
  for (const auto sort : sorts)
    labels.push_back(t(fmt::format("customers.filters.sorts.{}", zr_base::enum_name(sort))));
  const auto pick = [send](std::size_t index) { send.now(Sort{sorts[index]}); };
  return row({icon(Icon::ArrowUpDown, 16, color::muted_text),
              pick_list("", labels, static_cast<std::size_t>(filter.sort), pick)
                  .label(t("customers.filters.sort"))
                  .width(sort_width)
                  .height(40)
                  .padding(0, 14)})
      .spacing(6)
      .center_y();
}

}  // namespace

Task<Message> load(PlacesPicker& picker, bool sellable_only, const Env& env) {
  // Checked before fetching, so that opening the screen repeatedly does not start a second
  // request.
  if (picker.entries.is_fresh() || picker.entries.loading()) return {};
  return fetch<Loaded>(env, picker.entries.request,
                       [sellable_only](const Backend& backend) {
                         return zr_offline::customers_places(backend, sellable_only).map(entries_of);
                       })
      .map<Message>();
}

Next update(PlacesPicker& picker, Message message, CustomersFilter& filter) {
  return match(
      std::move(message),
      [&](Loaded&& loaded) {
        // `take` comes first: an answer that it does not accept cannot sign the user out.
        return picker.entries.take(loaded) && is_signed_out(loaded.result) ? Next::SignOut : Next::Nothing;
      },
      [&](Open&& open) {
        // Closing is an `Open` too, with `Mode::Closed`, so the search text is emptied both ways
        // and does not carry over from states to cities.
        picker.mode = open.mode;
        picker.search.clear();
        return Next::Nothing;
      },
      [&](Typed&& typed) {
        picker.search = std::move(typed.text);
        return Next::Nothing;
      },
      [&](Toggle&& toggle) {
        // The list is read and the new one built under the same mode, so a key always goes to the
        // list it was shown in.
        return choose(filter, picker.mode, toggle_item(chosen_in(filter, picker.mode), toggle.key));
      },
      [&](Clear&&) { return choose(filter, picker.mode, {}); },
      [&](Sort&& chosen) {
        filter.sort = chosen.sort;
        return Next::Reload;
      });
}

Elements pills(const CustomersFilter& filter, const ViewContext& ctx, const Send<Message>& send) {
  return {counted_chip(Icon::MapPin, ctx.t("customers.filters.city"), filter.cities.size(), send(Open{Mode::City})),
          counted_chip(Icon::Map, ctx.t("customers.filters.state"), filter.states.size(), send(Open{Mode::State})),
          sort_menu(filter, ctx.t, send)};
}

Element view(const PlacesPicker& picker, const CustomersFilter& filter, const ViewContext& ctx,
             const Send<Message>& send) {
  if (picker.mode == Mode::Closed) return {};
  const bool of_states = picker.mode == Mode::State;
  // Counts all chosen keys, including those that the search hides: two chosen cities add " (2)" to
  // the title.
  const std::size_t chosen = chosen_in(filter, picker.mode).size();
  std::string title = ctx.t(of_states ? "customers.filters.state" : "customers.filters.city");
  if (chosen > 0) title += fmt::format(" ({})", chosen);

  const Element search = search_field(ctx.t(of_states ? "customers.places.searchState" : "customers.places.searchCity"),
                                      picker.search, send.with<Typed>(), {}, search_id);
  const Element clear = chosen > 0 ? link_button(ctx.t("customers.filters.clear"), send(Clear{})) : Element{};
  // The fixed height keeps the dialog from changing size as the search shortens the list.
  const Element list = container(entry_list(picker, filter, ctx, send)).width(fill).height(list_height);
  return dialog(ctx,
                {.title = title, .body = column({search, clear, list}).spacing(12), .close = send(Open{Mode::Closed})});
}

}  // namespace zr_desktop::screens::customers::places
