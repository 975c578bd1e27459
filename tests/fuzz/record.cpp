// Text from the back office or from a kept file, read as a record from its text and from a value tree. A record that
// was read must write a text that reads back as the same record.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "zr_api/types/account.h"
#include "zr_api/types/drafts.h"
#include "zr_api/types/orders.h"
#include "zr_api/types/registration.h"
#include "zr_base/record.h"
#include "zr_core/catalogue.h"

namespace {

using namespace zr_base::describing;

enum class Origin { Site, Office, Other };
constexpr auto describe(Tag<Origin>) { return enumeration("site", "office").or_other(); }

struct Pair {
  std::uint8_t small = 0;
  std::optional<double> amount;
};
constexpr auto describe(Tag<Pair>) {
  return record("Pair", required("small", &Pair::small), defaulted("amount", &Pair::amount).amount());
}

struct Inner {
  std::string name;
  std::uint64_t big = 0;
};
constexpr auto describe(Tag<Inner>) {
  return record("Inner", required("name", &Inner::name), defaulted("big", &Inner::big));
}

/// Every kind of member that a record may have.
struct Everything {
  Inner inner;
  bool flag = false;
  double amount = 0;
  std::int64_t signed_number = 0;
  std::uint32_t count = 0;
  std::optional<Origin> origin;
  zr_base::FreeJson free;
  std::vector<Pair> pairs;
  std::set<std::string> names;
  std::map<std::string, std::vector<double>> series;
  std::optional<std::optional<Inner>> nested;
};
constexpr auto describe(Tag<Everything>) {
  using R = Everything;
  return record("Everything", flatten(&R::inner), defaulted("flag", &R::flag), required("amount", &R::amount).amount(),
                defaulted("signed", &R::signed_number), defaulted("count", &R::count),
                optional("origin", &R::origin).omit_none(), defaulted("free", &R::free), defaulted("pairs", &R::pairs),
                defaulted("names", &R::names), defaulted("series", &R::series), optional("nested", &R::nested));
}

template <class T>
void read_both_ways(std::string_view text) {
  const auto from_text = zr_base::from_json_text<T>(text);
  if (auto tree = zr_base::parse_json(text)) (void)zr_base::from_json<T>(std::move(*tree));
  if (!from_text) return;
  const auto written = zr_base::to_json_text(*from_text);
  const auto again = zr_base::from_json_text<T>(written);
  // A text may hold an amount too large for a float, which is then infinite, and is written as null as every number
  // that is not finite: a required amount no longer reads. That is the wire's own rule.
  if (!again && again.error().starts_with("data did not match any variant of untagged enum Wire")) return;
  if (!again || zr_base::to_json_text(*again) != written) {
    fmt::print(stderr, "wrote {}\nwhich reads back as {}\n", written,
               again ? zr_base::to_json_text(*again) : again.error());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  read_both_ways<Everything>(text);
  read_both_ways<zr_api::OrderDetail>(text);
  read_both_ways<zr_api::Draft>(text);
  read_both_ways<zr_api::Session>(text);
  (void)zr_base::from_json_text<zr_api::Lookup>(text);
  // Tuples are only read.
  (void)zr_base::from_json_text<std::vector<zr_core::ClassificationPath>>(text);
  return 0;
}
