// A batch answer of the back office, as its entries are split, unwrapped and read.
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "zr_api/client.h"
#include "zr_api/superjson.h"
#include "zr_api/types/orders.h"
#include "zr_base/record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto body = zr_base::parse_json(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!body) return 0;
  (void)zr_api::superjson::decode(*body);
  for (auto& answer : zr_api::split_answers(std::move(*body), {"orders.list", "orders.detail"}))
    if (answer) (void)zr_base::from_json<zr_api::RowsPage>(std::move(*answer));
  return 0;
}
