/*
 * Implements the helpers declared beside the customer types: they choose which search matches to
 * show, split coded place names, keep chosen cities in step with chosen states, and build labels.
 * They hold no state, and with_states relies on find_bar to read each city.
 */
#include "zr_api/types/customers.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace zr_api {

std::vector<SearchMatch> named_matches(const std::vector<SearchMatch>& matched) {
  std::vector<SearchMatch> named;
  for (const auto field : zr_base::enum_values<SearchMatch>())
    if (std::ranges::count(matched, field) > 0) named.push_back(field);
  // Looking at the last element is enough because the loop collects in enumerator order, not in
  // input order. {Code, Name} ends in Code and is cleared; {City, Document, City} gives Document,
  // City and is kept whole, without the duplicate.
  if (!named.empty() && named.back() < SearchMatch::Address) named.clear();
  return named;
}

std::optional<std::pair<std::string_view, std::string_view>> find_bar(std::string_view place) {
  const auto is_capital = [](char c) { return c >= 'A' && c <= 'Z'; };
  // The size check comes first so that the indexing stays in range, and it demands at least one
  // character of city: "SP|" has three characters and gives nullopt.
  if (place.size() < 4 || place[2] != '|' || !is_capital(place[0]) || !is_capital(place[1])) return std::nullopt;
  return std::pair(place.substr(0, 2), place.substr(3));
}

CustomersFilter with_states(CustomersFilter filter, std::vector<std::string> states) {
  // The states must be in place before the erase, whose predicate reads filter.states.
  filter.states = std::move(states);
  std::erase_if(filter.cities, [&](const std::string& city) {
    const auto place = find_bar(city);
    // An empty list of states means no restriction and keeps all cities. Otherwise a city goes if
    // its state is not listed or if it is not a coded name: with {"SP"}, "SP|Campinas" stays and a
    // plain "Campinas" is dropped.
    return !filter.states.empty() && !(place && std::ranges::count(filter.states, place->first) > 0);
  });
  return filter;
}

std::string label_of(const Named& named) {
  // A string code is taken as its bare text, since its JSON text would bring quotation marks into
  // the label.
  const std::string code = named.code->is_string() ? named.code->get<std::string>() : zr_base::json_text(*named.code);
  return named.name ? fmt::format("{} (#{})", *named.name, code) : "#" + code;
}

}  // namespace zr_api
