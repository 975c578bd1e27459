#include "zr_store/queries/customers_held.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

#include <fmt/format.h>

#include "zr_base/describe.h"
#include "zr_store/queries/customer_marks.h"
#include "zr_store/queries/fragments.h"

namespace zr_store::queries {
namespace {

constexpr auto no_entry = static_cast<HeldCustomers::Entry>(-1);

}  // namespace

std::string customers_in_order(zr_api::CustomerSort sort) {
  // As the office sorts: both names as one text, folded and in capitals. The indexes of the sorts hold this text, and
  // after it the row id, which sets apart customers of the same keys: without it, two pages read by different plans
  // placed them differently, and a walk page by page showed one customer twice and left another out.
  const std::string by_name = "upper(match_key(coalesce(nome, '') || ' ' || coalesce(razao, ''))), rowid";
  switch (sort) {
    case zr_api::CustomerSort::Name: break;
    case zr_api::CustomerSort::Recent: return "ultimo_pedido_em desc nulls last, " + by_name;
    case zr_api::CustomerSort::Oldest: return "ultimo_pedido_em asc nulls first, " + by_name;
    case zr_api::CustomerSort::Overdue: return "valor_titulos_vencidos desc, " + by_name;
  }
  return by_name;
}

Stored<HeldCustomers> HeldCustomers::read(Connection& connection) {
  HeldCustomers held;
  // The active customers, from the index of their names, which holds them alone.
  std::vector<std::int64_t> by_name;
  ZR_TRY(connection.execute(fmt::format("select rowid from sk_customers where {} order by {}", active_customer,
                                        customers_in_order(zr_api::CustomerSort::Name)),
                            {}, [&](Row& row) { by_name.push_back(row.integer(0)); }));
  held.rows_ = by_name;
  std::ranges::sort(held.rows_);
  if (!held.rows_.empty() && held.rows_.back() >= 0 &&
      held.rows_.back() < 4 * static_cast<std::int64_t>(held.rows_.size()) + 1024) {
    held.entry_of_row_.assign(static_cast<std::size_t>(held.rows_.back()) + 1, no_entry);
    for (Entry entry = 0; entry < held.rows_.size(); ++entry)
      held.entry_of_row_[static_cast<std::size_t>(held.rows_[entry])] = entry;
  }
  // Each sort's places, walked in the order of its index, which places customers of the same key by row id.
  for (const auto sort : zr_base::enum_values<zr_api::CustomerSort>()) {
    auto& places = held.places_.at(static_cast<std::size_t>(sort));
    auto& order = held.orders_.at(static_cast<std::size_t>(sort));
    places.resize(held.rows_.size());
    order.reserve(held.rows_.size());
    if (sort == zr_api::CustomerSort::Name) {
      for (std::uint32_t place = 0; place < by_name.size(); ++place) {
        const auto entry = *held.entry_of(by_name[place]);
        places[entry] = place;
        order.push_back(entry);
      }
      continue;
    }
    // The order of the latest orders brings each customer's day with it, from the same index: those of a day lie
    // together there, so that a chosen recency is a span of it, counted at the cost of its days.
    const bool with_days = sort == zr_api::CustomerSort::Recent;
    if (with_days) held.days_.emplace();
    ZR_TRY(connection.execute(
        fmt::format("select rowid{} from sk_customers where {} order by {}",
                    with_days ? ", substr(coalesce(ultimo_pedido_em, ''), 1, 10), typeof(ultimo_pedido_em) in "
                                "('text', 'null')"
                              : "",
                    active_customer, customers_in_order(sort)),
        {}, [&](Row& row) {
          const auto entry = held.entry_of(row.integer(0));
          if (!entry) return;
          // Taken as bytes: a text that is not UTF-8 fails the page that reads it, not the holding.
          if (with_days && held.days_) {
            auto day = row.value(1);
            auto* bytes = std::get_if<std::string>(&day);
            if (row.integer(2) == 0 || !bytes)
              held.days_.reset();
            else if (held.days_->empty() || held.days_->back().first != *bytes)
              held.days_->emplace_back(std::move(*bytes), static_cast<std::uint32_t>(order.size()));
          }
          places[*entry] = static_cast<std::uint32_t>(order.size());
          order.push_back(*entry);
        }));
  }

  // The keys, from the index of their pieces, which the triggers keep beside every customer's row.
  TextIndex::Builder names, addresses, cities;
  std::unordered_map<std::string, Entry> city_of;
  held.city_of_.reserve(held.rows_.size());
  Entry next = 0;
  ZR_TRY(connection.execute(
      "select rowid, name_key, address_key, city_key from customer_words order by rowid", {}, [&](Row& row) {
        if (next == held.rows_.size() || row.integer(0) != held.rows_[next]) return;
        names.add(row.optional_text(1).value_or(""));
        addresses.add(row.optional_text(2).value_or(""));
        auto city = row.optional_text(3).value_or("");
        const auto [found, added] = city_of.try_emplace(std::move(city), static_cast<Entry>(city_of.size()));
        if (added) {
          cities.add(found->first);
          held.city_entries_.emplace_back();
        }
        held.city_entries_[found->second].push_back(next);
        held.city_of_.push_back(found->second);
        ++next;
      }));
  if (next != held.rows_.size()) {
    held.whole_ = false;
    return held;
  }
  held.names_ = std::move(names).build();
  held.addresses_ = std::move(addresses).build();
  held.cities_ = std::move(cities).build();

  ZR_TRY(connection.execute(
      "select rowid, codigo_cliente from sk_customers where typeof(codigo_cliente) = 'integer' order by codigo_cliente",
      {}, [&](Row& row) {
        if (const auto entry = held.entry_of(row.integer(0))) held.codes_.emplace_back(row.integer(1), *entry);
      }));

  // The tax ids as their index keeps them, the text that the search's pattern compares.
  TextIndex::Builder tax_ids;
  next = 0;
  ZR_TRY(
      connection.execute("select rowid, cast(tax_id as text) from customer_tax_ids order by rowid", {}, [&](Row& row) {
        if (next == held.rows_.size() || row.integer(0) != held.rows_[next]) return;
        tax_ids.add(row.optional_text(1).value_or(""));
        ++next;
      }));
  if (next != held.rows_.size()) {
    held.whole_ = false;
    return held;
  }
  held.tax_ids_ = std::move(tax_ids).build();

  // The states, from the index of the places, in its order: each state's customers come by row id.
  held.state_of_.assign(held.rows_.size(), no_entry);
  ZR_TRY(connection.execute(fmt::format("select trim(end_uf), rowid from sk_customers indexed by "
                                        "idx_sk_customers_by_place where {} and trim(end_uf) is not null "
                                        "order by trim(end_uf), rowid",
                                        active_customer),
                            {}, [&](Row& row) {
                              const auto entry = held.entry_of(row.integer(1));
                              if (!entry) return;
                              auto state = row.text(0);
                              if (held.states_.empty() || held.states_.back().first != state)
                                held.states_.emplace_back(std::move(state), std::vector<Entry>{});
                              held.states_.back().second.push_back(*entry);
                              held.state_of_[*entry] = static_cast<Entry>(held.states_.size() - 1);
                            }));
  return held;
}

std::optional<HeldCustomers::Entry> HeldCustomers::entry_of(std::int64_t row) const {
  if (!entry_of_row_.empty()) {
    if (row < 0 || static_cast<std::size_t>(row) >= entry_of_row_.size()) return std::nullopt;
    const auto entry = entry_of_row_[static_cast<std::size_t>(row)];
    return entry == no_entry ? std::nullopt : std::optional(entry);
  }
  const auto found = std::ranges::lower_bound(rows_, row);
  if (found == rows_.end() || *found != row) return std::nullopt;
  return static_cast<Entry>(found - rows_.begin());
}

std::vector<HeldCustomers::Entry> HeldCustomers::cities_holding(std::string_view key) const {
  const auto found = cities_.holding(key);
  if (found.empty()) return {};
  if (found.size() == 1) return city_entries_[found.front()];
  // The customers of several cities, each once and in order: marked, then read off.
  std::vector<std::uint64_t> marked((size() + 63) / 64);
  for (const auto city : found)
    for (const auto entry : city_entries_[city]) marked[entry / 64] |= std::uint64_t{1} << (entry % 64);
  std::vector<Entry> entries;
  for (std::size_t word = 0; word < marked.size(); ++word)
    for (auto bits = marked[word]; bits != 0; bits &= bits - 1)
      entries.push_back(static_cast<Entry>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
  return entries;
}

std::vector<HeldCustomers::Entry> HeldCustomers::in_state(std::string_view state) const {
  const auto found =
      std::ranges::lower_bound(states_, state, {}, [](const auto& held) { return std::string_view(held.first); });
  if (found == states_.end() || found->first != state) return {};
  return found->second;
}

namespace {

/// The first `count` entries of the order that `holds`, or none where it tested `most_tested` before it found them.
template <class Holds>
std::optional<std::vector<HeldCustomers::Entry>> first_where(const std::vector<HeldCustomers::Entry>& order,
                                                             const Holds& holds, std::size_t count,
                                                             std::size_t most_tested) {
  std::vector<HeldCustomers::Entry> found;
  std::size_t tested = 0;
  for (const auto entry : order) {
    if (found.size() == count) break;
    if (tested++ == most_tested) return std::nullopt;
    if (holds(entry)) found.push_back(entry);
  }
  return found;
}

}  // namespace

std::optional<std::vector<HeldCustomers::Entry>> HeldCustomers::first_holding(zr_api::CustomerSort sort,
                                                                              const Sought& sought, std::size_t count,
                                                                              std::size_t most_tested) const {
  // The cities and the state are few, and looked up once; the texts of each customer are its own.
  std::vector<bool> city_holds(city_entries_.size());
  for (const auto city : cities_.holding(sought.key)) city_holds[city] = true;
  auto state = no_entry;
  if (sought.state) {
    const auto found = std::ranges::lower_bound(states_, *sought.state, {},
                                                [](const auto& held) { return std::string_view(held.first); });
    if (found != states_.end() && found->first == *sought.state) state = static_cast<Entry>(found - states_.begin());
  }
  const auto coded_entry = sought.code ? coded(*sought.code) : std::nullopt;
  // What is looked up by number first: a city's or a state's customers are many, and their texts then go unread.
  const auto holds = [&](Entry entry) {
    return coded_entry == entry || city_holds[city_of_[entry]] || (state != no_entry && state_of_[entry] == state) ||
           names_.text(entry).find(sought.key) != std::string_view::npos ||
           (sought.document && tax_ids_.text(entry).find(*sought.document) != std::string_view::npos) ||
           addresses_.text(entry).find(sought.key) != std::string_view::npos;
  };
  return first_where(orders_.at(static_cast<std::size_t>(sort)), holds, count, most_tested);
}

std::optional<std::vector<HeldCustomers::Entry>> HeldCustomers::first_in(zr_api::CustomerSort sort,
                                                                         const CustomerSet& set, std::size_t count,
                                                                         std::size_t most_tested) const {
  return first_where(
      orders_.at(static_cast<std::size_t>(sort)), [&](Entry entry) { return set.has(rows_[entry]); }, count,
      most_tested);
}

std::vector<HeldCustomers::Entry> HeldCustomers::in_order(zr_api::CustomerSort sort,
                                                          const std::vector<Entry>& entries) const {
  std::vector<Entry> ordered;
  ordered.reserve(entries.size());
  const auto& order = orders_.at(static_cast<std::size_t>(sort));
  const auto& places = places_.at(static_cast<std::size_t>(sort));
  // More than one in 64 are sooner marked at their places and read off a word of places at a time than sorted. Testing
  // each entry of the whole order for a mark instead cost 0.5–1 ms at thirty times the large set, where a third of it
  // is found: a branch for every customer held, which no prediction gets right.
  if (entries.size() * 64 > order.size()) {
    std::vector<std::uint64_t> marked((order.size() + 63) / 64);
    for (const auto entry : entries) marked[places[entry] / 64] |= std::uint64_t{1} << (places[entry] % 64);
    for (std::size_t word = 0; word < marked.size(); ++word)
      for (auto bits = marked[word]; bits != 0; bits &= bits - 1)
        ordered.push_back(order[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))]);
    return ordered;
  }
  std::vector<std::uint64_t> placed;
  placed.reserve(entries.size());
  for (const auto entry : entries) placed.push_back(std::uint64_t{places[entry]} << 32 | entry);
  std::ranges::sort(placed);
  for (const auto both : placed) ordered.push_back(static_cast<Entry>(both & 0xffffffffu));
  return ordered;
}

std::optional<HeldCustomers::Span> HeldCustomers::ordered_between(const std::optional<std::string>& from,
                                                                  const std::optional<std::string>& until) const {
  if (!days_) return std::nullopt;
  // The days come latest first: those before `until` follow those from it, and those before `from` follow those from
  // it.
  const auto& days = *days_;
  const auto place_of = [&](const auto day) {
    return day == days.end() ? static_cast<std::uint32_t>(size()) : day->second;
  };
  const auto first =
      until ? std::ranges::partition_point(days, [&](const auto& day) { return day.first >= *until; }) : days.begin();
  const auto end =
      from ? std::ranges::partition_point(days, [&](const auto& day) { return day.first >= *from; }) : days.end();
  if (first >= end) return Span{0, 0};
  return Span{place_of(first), place_of(end)};
}

std::optional<std::vector<HeldCustomers::Entry>> HeldCustomers::first_ordered_within(zr_api::CustomerSort sort,
                                                                                     std::span<const Span> spans,
                                                                                     std::size_t count,
                                                                                     std::size_t most_tested) const {
  const auto& places = places_.at(static_cast<std::size_t>(zr_api::CustomerSort::Recent));
  return first_where(
      orders_.at(static_cast<std::size_t>(sort)),
      [&](Entry entry) {
        const auto place = places[entry];
        return std::ranges::any_of(spans, [&](const Span& span) { return place >= span.first && place < span.second; });
      },
      count, most_tested);
}

std::optional<HeldCustomers::Entry> HeldCustomers::coded(std::int64_t code) const {
  const auto found = std::ranges::lower_bound(codes_, code, {}, &std::pair<std::int64_t, Entry>::first);
  if (found == codes_.end() || found->first != code) return std::nullopt;
  return found->second;
}

void HeldCustomers::set_marks(std::vector<CustomerMark> marks) {
  marks_ = std::make_shared<std::vector<CustomerMark>>(std::move(marks));
}

std::vector<CustomerMark> HeldCustomers::take_marks() const {
  return marks_ ? std::exchange(*marks_, {}) : std::vector<CustomerMark>{};
}

std::size_t HeldCustomers::bytes() const {
  std::size_t held = rows_.capacity() * sizeof(std::int64_t) + entry_of_row_.capacity() * sizeof(Entry) +
                     names_.bytes() + addresses_.bytes() + cities_.bytes() + codes_.capacity() * sizeof(codes_[0]) +
                     tax_ids_.bytes() + states_.capacity() * sizeof(states_[0]);
  for (const auto& entries : city_entries_) held += entries.capacity() * sizeof(Entry);
  for (const auto& [state, entries] : states_) held += state.capacity() + entries.capacity() * sizeof(Entry);
  for (const auto& place : places_) held += place.capacity() * sizeof(std::uint32_t);
  for (const auto& order : orders_) held += order.capacity() * sizeof(Entry);
  held += (city_of_.capacity() + state_of_.capacity()) * sizeof(Entry);
  if (days_)
    for (const auto& [day, place] : *days_) held += sizeof(std::pair<std::string, std::uint32_t>) + day.capacity();
  return held;
}

}  // namespace zr_store::queries
