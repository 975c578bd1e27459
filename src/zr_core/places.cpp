/*
 * Maps state codes to names through one constant table, and gives back the code when the table
 * lacks it.
 */
#include "zr_core/places.h"

#include <algorithm>

#include "zr_base/text.h"

namespace zr_core::places {

std::span<const State> states() {
  // Static, because the returned span outlives the call. state_name relies on it too: it compares
  // iterators that come from separate calls.
  static constexpr State all[] = {
      {"AC", "Acre"},        {"AL", "Alagoas"},   {"AM", "Amazonas"},          {"AP", "Amapá"},
      {"BA", "Bahia"},       {"CE", "Ceará"},     {"DF", "Distrito Federal"},  {"ES", "Espírito Santo"},
      {"GO", "Goiás"},       {"MA", "Maranhão"},  {"MG", "Minas Gerais"},      {"MS", "Mato Grosso do Sul"},
      {"MT", "Mato Grosso"}, {"PA", "Pará"},      {"PB", "Paraíba"},           {"PE", "Pernambuco"},
      {"PI", "Piauí"},       {"PR", "Paraná"},    {"RJ", "Rio de Janeiro"},    {"RN", "Rio Grande do Norte"},
      {"RO", "Rondônia"},    {"RR", "Roraima"},   {"RS", "Rio Grande do Sul"}, {"SC", "Santa Catarina"},
      {"SE", "Sergipe"},     {"SP", "São Paulo"}, {"TO", "Tocantins"}};
  return all;
}

std::string state_name(std::string_view code) {
  const std::string upper = zr_base::text::to_upper(zr_base::text::trim(code));
  // " sp " is looked up as "SP" and gives "São Paulo"; "xx" is not found and gives "XX".
  const auto found = std::ranges::find(states(), upper, &State::code);
  return found == states().end() ? upper : std::string(found->name);
}

}  // namespace zr_core::places
