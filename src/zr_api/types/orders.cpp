/*
 * Gives an order item's product name, or none when it cannot be read.
 */
#include "zr_api/types/orders.h"

#include <nlohmann/json.hpp>

#include "zr_base/text.h"

namespace zr_api {

std::optional<std::string> json_name(const zr_base::Json& snapshot) {
  const auto object =
      snapshot.is_string() ? zr_base::parse_json(snapshot.get<std::string>()).value_or(nullptr) : snapshot;
  // find on a non-object gives end(), so a text that fails to parse yields none.
  const auto name = object.find("name");
  if (name == object.end() || !name->is_string() || zr_base::text::is_blank(name->get<std::string>()))
    return std::nullopt;
  return name->get<std::string>();
}

}  // namespace zr_api
