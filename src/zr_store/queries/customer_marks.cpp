#include "zr_store/queries/customer_marks.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

#include <fmt/format.h>

#include "zr_base/describe.h"
#include "zr_store/held.h"
#include "zr_store/queries/customers_held.h"
#include "zr_store/queries/fragments.h"

namespace zr_store::queries {
namespace {

constexpr char as_bits = 'B', as_steps = 'S';

/// The length of a day as the filter of recency compares it, "YYYY-MM-DD".
constexpr std::size_t day_length = 10;

/// The name under which `held_copies` holds the count of writes that the marks were made at.
const std::string marks_name = "customer marks";

void put_varint(std::string& out, std::uint64_t value) {
  while (value >= 0x80) {
    out.push_back(static_cast<char>((value & 0x7f) | 0x80));
    value >>= 7;
  }
  out.push_back(static_cast<char>(value));
}

std::vector<std::string_view> words_of(std::string_view key) {
  std::vector<std::string_view> words;
  for (std::size_t start = 0;;) {
    const auto blank = key.find(' ', start);
    words.push_back(key.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
    if (blank == std::string_view::npos) return words;
    start = blank + 1;
  }
}

MarkKind word_kind(CustomerTexts texts) {
  return texts == CustomerTexts::Names     ? MarkKind::NameWord
         : texts == CustomerTexts::Address ? MarkKind::AddressWord
                                           : MarkKind::CityWord;
}

MarkKind pair_kind(CustomerTexts texts) {
  return texts == CustomerTexts::Names     ? MarkKind::NamePair
         : texts == CustomerTexts::Address ? MarkKind::AddressPair
                                           : MarkKind::CityPair;
}

MarkKind triple_kind(CustomerTexts texts) {
  return texts == CustomerTexts::Names     ? MarkKind::NameTriple
         : texts == CustomerTexts::Address ? MarkKind::AddressTriple
                                           : MarkKind::CityTriple;
}

/// The row ids of each mark, gathered in ascending order of row id: of the words and pairs of words, by the texts that
/// the held customers keep; of the states and places, by their own.
using Gathered = std::unordered_map<std::string_view, std::vector<std::int64_t>>;
using GatheredTexts = std::map<std::string, std::vector<std::int64_t>, std::less<>>;

template <class Marks>
void gather(Marks& gathered, std::string_view mark, std::int64_t row) {
  auto found = gathered.find(mark);
  if (found == gathered.end())
    found = gathered.emplace(typename Marks::key_type(mark), std::vector<std::int64_t>{}).first;
  if (found->second.empty() || found->second.back() != row) found->second.push_back(row);
}

template <class Marks>
void put_marks(std::vector<CustomerMark>& marks, MarkKind kind, Marks&& gathered) {
  for (auto& [mark, rows] : gathered) marks.push_back({kind, std::string(mark), CustomerSet::kept_of(rows)});
}

/// The pairs, gathered as they stand in the keys, kept as the second word, a blank and the first.
void put_pairs(std::vector<CustomerMark>& marks, MarkKind kind, Gathered&& gathered) {
  for (auto& [pair, rows] : gathered) {
    const auto blank = pair.find(' ');
    marks.push_back(
        {kind, fmt::format("{} {}", pair.substr(blank + 1), pair.substr(0, blank)), CustomerSet::kept_of(rows)});
  }
}

/// The threes, gathered as they stand in the keys, kept as the second word, the third and the first.
void put_triples(std::vector<CustomerMark>& marks, MarkKind kind, Gathered&& gathered) {
  for (auto& [triple, rows] : gathered) {
    const auto blank = triple.find(' ');
    marks.push_back(
        {kind, fmt::format("{} {}", triple.substr(blank + 1), triple.substr(0, blank)), CustomerSet::kept_of(rows)});
  }
}

/// As the search's filter of bills compares them.
std::string_view bills_condition(zr_api::BillsFilter bills) {
  switch (bills) {
    case zr_api::BillsFilter::Bills: break;
    case zr_api::BillsFilter::Overdue: return "titulos_vencidos > 0";
    case zr_api::BillsFilter::Clear: return "titulos_abertos = 0";
  }
  return "(titulos_abertos > 0 and titulos_vencidos = 0)";
}

MarkKind in_order_kind(zr_api::CustomerSort sort) {
  return static_cast<MarkKind>(static_cast<std::int64_t>(MarkKind::InOrder) + static_cast<std::int64_t>(sort));
}

/// A part's number as its mark, so that the parts sort as their numbers do.
std::string part_mark(std::size_t part) { return fmt::format("{:010}", part); }

/// The smallest text that is greater than every text that begins with `prefix`; none where there is no such text.
std::optional<std::string> after_all_beginning(std::string prefix) {
  while (!prefix.empty()) {
    if (static_cast<unsigned char>(prefix.back()) != 0xff) {
      prefix.back() = static_cast<char>(static_cast<unsigned char>(prefix.back()) + 1);
      return prefix;
    }
    prefix.pop_back();
  }
  return std::nullopt;
}

}  // namespace

CustomerSet CustomerSet::from_kept(std::string_view kept) {
  CustomerSet set;
  if (kept.empty()) return set;
  const auto body = kept.substr(1);
  if (kept.front() == as_bits) {
    set.words_.resize(body.size() / 8);
    for (std::size_t word = 0; word < set.words_.size(); ++word)
      for (std::size_t byte = 0; byte < 8; ++byte)
        set.words_[word] |= std::uint64_t{static_cast<unsigned char>(body[word * 8 + byte])} << (8 * byte);
    return set;
  }
  // Read twice: first for the last row id, so that the bits are made once at their size, not grown as they come.
  const auto each_row = [&](const auto& take) {
    std::int64_t row = -1;
    std::uint64_t step = 0;
    int shift = 0;
    for (const char c : body) {
      step |= std::uint64_t{static_cast<unsigned char>(c) & 0x7fu} << shift;
      shift += 7;
      if ((static_cast<unsigned char>(c) & 0x80) != 0) continue;
      row += static_cast<std::int64_t>(step);
      take(row);
      step = 0;
      shift = 0;
    }
    return row;
  };
  const auto last = each_row([](std::int64_t) {});
  if (last < 0) return set;
  set.words_.resize(static_cast<std::size_t>(last) / 64 + 1);
  each_row([&](std::int64_t row) { set.add(row); });
  return set;
}

CustomerSet CustomerSet::of(const std::vector<std::int64_t>& rows) {
  CustomerSet set;
  for (const auto row : rows) set.add(row);
  return set;
}

std::string CustomerSet::kept() const {
  std::string steps(1, as_steps);
  std::int64_t last = -1;
  const auto bits_size = 1 + words_.size() * 8;
  for (std::size_t word = 0; word < words_.size() && steps.size() < bits_size; ++word)
    for (auto bits = words_[word]; bits != 0; bits &= bits - 1) {
      const auto row = static_cast<std::int64_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
      put_varint(steps, static_cast<std::uint64_t>(row - last));
      last = row;
    }
  if (steps.size() < bits_size) return steps;
  return as_bits + bits();
}

std::string CustomerSet::kept_of(const std::vector<std::int64_t>& rows) {
  // A set of a few costs its steps alone: the bits of every set, as many as the row ids, cost a second at thirty times
  // the large set, where most words and pairs of words are held by few customers.
  if (rows.empty() || rows.front() < 0) return of(rows).kept();
  std::string steps(1, as_steps);
  const auto bits_size = 1 + (static_cast<std::size_t>(rows.back()) / 64 + 1) * 8;
  std::int64_t last = -1;
  for (const auto row : rows) {
    put_varint(steps, static_cast<std::uint64_t>(row - last));
    last = row;
    if (steps.size() >= bits_size) return of(rows).kept();
  }
  return steps;
}

std::string CustomerSet::bits() const {
  std::string bits;
  bits.reserve(words_.size() * 8);
  for (const auto word : words_)
    for (std::size_t byte = 0; byte < 8; ++byte) bits.push_back(static_cast<char>(word >> (8 * byte) & 0xff));
  return bits;
}

std::vector<std::int64_t> CustomerSet::rows() const {
  std::vector<std::int64_t> rows;
  for (std::size_t word = 0; word < words_.size(); ++word)
    for (auto bits = words_[word]; bits != 0; bits &= bits - 1)
      rows.push_back(static_cast<std::int64_t>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
  return rows;
}

void CustomerSet::add(std::int64_t row) {
  if (row < 0) return;
  const auto word = static_cast<std::size_t>(row) / 64;
  if (word >= words_.size()) words_.resize(word + 1);
  words_[word] |= std::uint64_t{1} << (static_cast<std::size_t>(row) % 64);
}

bool CustomerSet::has(std::int64_t row) const {
  if (row < 0 || static_cast<std::size_t>(row) / 64 >= words_.size()) return false;
  return (words_[static_cast<std::size_t>(row) / 64] >> (static_cast<std::size_t>(row) % 64) & 1) != 0;
}

CustomerSet& CustomerSet::operator|=(const CustomerSet& other) {
  if (other.words_.size() > words_.size()) words_.resize(other.words_.size());
  for (std::size_t word = 0; word < other.words_.size(); ++word) words_[word] |= other.words_[word];
  return *this;
}

CustomerSet& CustomerSet::operator&=(const CustomerSet& other) {
  if (other.words_.size() < words_.size()) words_.resize(other.words_.size());
  for (std::size_t word = 0; word < words_.size(); ++word) words_[word] &= other.words_[word];
  return *this;
}

CustomerSet& CustomerSet::operator-=(const CustomerSet& other) {
  for (std::size_t word = 0; word < std::min(words_.size(), other.words_.size()); ++word)
    words_[word] &= ~other.words_[word];
  return *this;
}

std::int64_t CustomerSet::count() const {
  std::int64_t total = 0;
  for (const auto word : words_) total += std::popcount(word);
  return total;
}

bool CustomerSet::empty() const {
  return std::ranges::all_of(words_, [](std::uint64_t word) { return word == 0; });
}

Stored<std::vector<CustomerMark>> make_customer_marks(Connection& reader, const HeldCustomers& held) {
  std::vector<CustomerMark> marks;
  std::vector<std::int64_t> active;
  for (HeldCustomers::Entry entry = 0; entry < held.size(); ++entry) active.push_back(held.row(entry));
  marks.push_back({MarkKind::Active, "", CustomerSet::kept_of(active)});
  // One kind of text at a time, so that only its row ids are gathered at once.
  for (const auto texts : {CustomerTexts::Names, CustomerTexts::Address, CustomerTexts::City}) {
    Gathered words, pairs, triples;
    for (HeldCustomers::Entry entry = 0; entry < held.size(); ++entry) {
      const auto row = held.row(entry);
      const auto in_key = words_of(texts == CustomerTexts::Names     ? held.name_key(entry)
                                   : texts == CustomerTexts::Address ? held.address_key(entry)
                                                                     : held.city_key(entry));
      for (std::size_t at = 0; at < in_key.size(); ++at) {
        gather(words, in_key[at], row);
        const auto* end = in_key[at].data() + in_key[at].size();
        if (at > 0) {
          const auto* first = in_key[at - 1].data();
          gather(pairs, std::string_view(first, static_cast<std::size_t>(end - first)), row);
        }
        if (at > 1) {
          const auto* first = in_key[at - 2].data();
          gather(triples, std::string_view(first, static_cast<std::size_t>(end - first)), row);
        }
      }
    }
    put_marks(marks, word_kind(texts), std::move(words));
    put_pairs(marks, pair_kind(texts), std::move(pairs));
    put_triples(marks, triple_kind(texts), std::move(triples));
  }
  for (const auto sort : zr_base::enum_values<zr_api::CustomerSort>()) {
    const auto& order = held.order(sort);
    for (std::size_t first = 0; first < order.size(); first += in_order_part) {
      // Each row id in as few bytes as it needs: the order is read from its start until the page is full.
      std::string rows;
      for (std::size_t at = first; at < std::min(order.size(), first + in_order_part); ++at)
        put_varint(rows, static_cast<std::uint64_t>(held.row(order[at])));
      marks.push_back({in_order_kind(sort), part_mark(first / in_order_part), std::move(rows)});
    }
  }
  // The states and places as the filters compare them, from the index of the places.
  GatheredTexts states, places;
  ZR_TRY(reader.execute(fmt::format("select trim(end_uf), trim(end_cidade), rowid from sk_customers indexed by "
                                    "idx_sk_customers_by_place where {} and trim(end_uf) is not null order by 3",
                                    active_customer),
                        {}, [&](Row& row) {
                          const auto state = row.text(0);
                          const auto city = row.optional_text(1);
                          gather(states, state, row.integer(2));
                          if (city && state.find('|') == std::string::npos)
                            gather(places, state + "|" + *city, row.integer(2));
                        }));
  put_marks(marks, MarkKind::State, std::move(states));
  put_marks(marks, MarkKind::Place, std::move(places));
  // The days of the last orders, from the index of the latest orders, which holds every active customer's. A text
  // compares with a day of ten characters as its first ten characters do, so that a day's set stands for all its
  // texts. A value of another kind, which no page can read either, fails the making: the searches then count by their
  // statements.
  std::map<std::string, std::vector<std::int64_t>> days;
  ZR_TRY(reader.execute(fmt::format("select substr(coalesce(ultimo_pedido_em, ''), 1, {}), rowid from sk_customers "
                                    "indexed by idx_sk_customers_by_recent where {}",
                                    day_length, active_customer),
                        {}, [&](Row& row) { days[row.text(0)].push_back(row.integer(1)); }));
  for (auto& [day, rows] : days) {
    std::ranges::sort(rows);
    marks.push_back({MarkKind::LastOrderDay, day, CustomerSet::kept_of(rows)});
  }
  for (const auto bills : {zr_api::BillsFilter::Bills, zr_api::BillsFilter::Overdue, zr_api::BillsFilter::Clear}) {
    std::vector<std::int64_t> rows;
    ZR_TRY(reader.execute(fmt::format("select rowid from sk_customers where {} and {} order by rowid", active_customer,
                                      bills_condition(bills)),
                          {}, [&](Row& row) { rows.push_back(row.integer(0)); }));
    marks.push_back({MarkKind::Bills, std::string(zr_base::enum_name(bills)), CustomerSet::kept_of(rows)});
  }
  return marks;
}

void keep_customer_marks(Connection& connection, const std::vector<CustomerMark>& marks, std::int64_t writes) {
  keep_counted(connection, [&]() -> Stored<> {
    // Taken only under the count of writes below, which is written in the same transaction: never half made.
    ZR_TRY(connection.execute("delete from held_copies where name = ?1", {marks_name}));
    ZR_TRY(connection.execute("delete from customer_marks"));
    // What was written before the state that they are made of is in them.
    ZR_TRY(connection.execute("delete from customers_written where writes < ?1", {writes}));
    auto* insert = ZR_TRY(connection.cached("insert into customer_marks values (?1, ?2, cast(?3 as blob))"));
    for (const auto& mark : marks) ZR_TRY(insert->run({static_cast<std::int64_t>(mark.kind), mark.mark, mark.kept}));
    return connection.execute("insert into held_copies values (?1, ?2, x'01')", {marks_name, writes});
  });
}

Stored<bool> customer_marks_current(Connection& connection) {
  const auto writes = ZR_TRY(writes_to(connection, "sk_customers"));
  if (!writes || connection.writing()) return false;
  return ZR_TRY(connection.integer("select count(*) from held_copies where name = ?1 and writes = ?2 and copy = x'01'",
                                   {marks_name, *writes})) > 0;
}

Stored<std::optional<CustomerSet>> written_since_marks(Connection& connection) {
  const auto writes = ZR_TRY(writes_to(connection, "sk_customers"));
  if (!writes || connection.writing()) return std::nullopt;
  const auto made = ZR_TRY(connection.first_row("select writes from held_copies where name = ?1 and copy = x'01'",
                                                {marks_name}, [](Row& row) { return row.integer(0); }));
  if (!made || *made > *writes) return std::nullopt;
  CustomerSet written;
  if (*made == *writes) return std::optional(std::move(written));
  // Each write is noted under the count as it stood just before or just after it: those from the count that the
  // marks were made at, one of which may be in them already, which is only read again.
  std::int64_t count = 0;
  bool whole = false;
  ZR_TRY(connection.execute("select row from customers_written where writes >= ?1 limit ?2",
                            {*made, most_written_since_marks + 1}, [&](Row& row) {
                              ++count;
                              if (row.integer(0) < 0) whole = true;
                              written.add(row.integer(0));
                            }));
  // A count of writes with none noted is of no write that these know of.
  if (whole || count == 0 || count > most_written_since_marks) return std::nullopt;
  return std::optional(std::move(written));
}

Stored<CustomerSet> marked(Connection& connection, MarkKind kind, std::string_view mark) {
  const auto kept = ZR_TRY(connection.first_row("select customers from customer_marks where kind = ?1 and mark = ?2",
                                                {static_cast<std::int64_t>(kind), std::string(mark)},
                                                [](Row& row) { return row.value(0); }));
  const auto* bytes = kept ? std::get_if<std::string>(&*kept) : nullptr;
  return bytes ? CustomerSet::from_kept(*bytes) : CustomerSet{};
}

Stored<std::vector<std::int64_t>> in_order_of(Connection& connection, zr_api::CustomerSort sort, const CustomerSet& set,
                                              std::uint32_t offset, std::uint32_t limit) {
  std::vector<std::int64_t> rows;
  std::uint64_t passed = 0;
  const auto end = std::uint64_t{offset} + limit;
  auto* part_at = ZR_TRY(connection.cached("select customers from customer_marks where kind = ?1 and mark = ?2"));
  for (std::size_t part = 0; passed < end; ++part) {
    std::optional<std::string> kept;
    ZR_TRY(part_at->run({static_cast<std::int64_t>(in_order_kind(sort)), part_mark(part)}, [&](Row& row) {
      if (const auto value = row.value(0); const auto* bytes = std::get_if<std::string>(&value)) kept = *bytes;
    }));
    if (!kept) break;
    std::uint64_t row = 0;
    int shift = 0;
    for (const char c : *kept) {
      if (passed == end) break;
      row |= std::uint64_t{static_cast<unsigned char>(c) & 0x7fu} << shift;
      shift += 7;
      if ((static_cast<unsigned char>(c) & 0x80) != 0) continue;
      if (set.has(static_cast<std::int64_t>(row)) && passed++ >= offset) rows.push_back(static_cast<std::int64_t>(row));
      row = 0;
      shift = 0;
    }
  }
  return rows;
}

Stored<std::optional<CustomerSet>> ordered_between(Connection& connection, const std::optional<std::string>& from,
                                                   const std::optional<std::string>& until) {
  if ((from && from->size() != day_length) || (until && until->size() != day_length)) return std::nullopt;
  Values values{static_cast<std::int64_t>(MarkKind::LastOrderDay), from.value_or("")};
  std::string sql = "select customers from customer_marks where kind = ?1 and mark >= ?2";
  if (until) {
    sql += " and mark < ?3";
    values.emplace_back(*until);
  }
  CustomerSet ordered;
  ZR_TRY(connection.execute(sql, values, [&](Row& row) {
    if (const auto value = row.value(0); const auto* bytes = std::get_if<std::string>(&value))
      ordered |= CustomerSet::from_kept(*bytes);
  }));
  return std::optional(std::move(ordered));
}

namespace {

/// Each mark of this kind that begins with `start`, in order.
Stored<> marks_beginning(Connection& connection, MarkKind kind, const std::string& start,
                         const std::function<void(Row&)>& each) {
  if (const auto end = after_all_beginning(start))
    return connection.execute("select mark from customer_marks where kind = ?1 and mark >= ?2 and mark < ?3",
                              {static_cast<std::int64_t>(kind), start, *end}, each);
  return connection.execute("select mark from customer_marks where kind = ?1 and mark >= ?2",
                            {static_cast<std::int64_t>(kind), start}, each);
}

/// The marks of the pairs whose second word begins with `second`, or where `whole`, is it; each as its set's mark, the
/// second word and its first.
Stored<std::vector<std::string>> pairs_from(Connection& connection, MarkKind kind, std::string_view second, bool whole,
                                            const std::function<bool(std::string_view first)>& first_holds) {
  std::vector<std::string> found;
  const auto start = whole ? std::string(second) + " " : std::string(second);
  const auto holds = [&](Row& row) {
    auto mark = row.text(0);
    const auto blank = mark.find(' ');
    if (blank == std::string::npos) return;
    const auto at_second = std::string_view(mark).substr(0, blank);
    if (!at_second.starts_with(second) || (whole && at_second != second)) return;
    if (first_holds(std::string_view(mark).substr(blank + 1))) found.push_back(std::move(mark));
  };
  ZR_TRY(marks_beginning(connection, kind, start, holds));
  return found;
}

/// The marks of the threes whose second word is `second` and whose third begins with `third`, or where `whole`, is it;
/// each as its set's mark: the second word, the third and the first.
Stored<std::vector<std::string>> triples_from(Connection& connection, MarkKind kind, std::string_view second,
                                              std::string_view third, bool whole,
                                              const std::function<bool(std::string_view first)>& first_holds) {
  std::vector<std::string> found;
  const auto start = fmt::format("{} {}{}", second, third, whole ? " " : "");
  const auto holds = [&](Row& row) {
    auto mark = row.text(0);
    const auto view = std::string_view(mark);
    const auto blank = view.find(' '), next = view.find(' ', blank + 1);
    if (blank == std::string_view::npos || next == std::string_view::npos) return;
    const auto at_third = view.substr(blank + 1, next - blank - 1);
    if (view.substr(0, blank) != second || !at_third.starts_with(third) || (whole && at_third != third)) return;
    if (first_holds(view.substr(next + 1))) found.push_back(std::move(mark));
  };
  ZR_TRY(marks_beginning(connection, kind, start, holds));
  return found;
}

Stored<CustomerSet> marked_any(Connection& connection, MarkKind kind, const std::vector<std::string>& marks) {
  CustomerSet any;
  for (const auto& mark : marks) any |= ZR_TRY(marked(connection, kind, mark));
  return any;
}

}  // namespace

Stored<std::optional<CustomerSet>> texts_holding(Connection& connection, CustomerTexts texts, std::string_view key,
                                                 const HeldCustomers* held) {
  const auto words = words_of(key);
  if (words.size() > 2) {
    // Three words or more are held where the key has a word that ends with the first, the middle ones as words, and
    // a word that begins with the last, one after another: each three words in a row name a set, which of three words
    // holds just those keys. Of more, those of all of them hold every such key and a few whose threes stand apart,
    // which their keys then tell. Of pairs, three words took as many more as their pairs stood apart, each tested by
    // its key: 17,000 of "rua das palmeiras" at thirty times the large set.
    std::optional<CustomerSet> both;
    for (std::size_t at = 0; at + 2 < words.size(); ++at) {
      const bool first_whole = at > 0, third_whole = at + 3 < words.size();
      const auto marks = ZR_TRY(triples_from(
          connection, triple_kind(texts), words[at + 1], words[at + 2], third_whole,
          [&](std::string_view first) { return first_whole ? first == words[at] : first.ends_with(words[at]); }));
      auto holding = ZR_TRY(marked_any(connection, triple_kind(texts), marks));
      if (both)
        *both &= holding;
      else
        both = std::move(holding);
      if (both->empty()) return both;
    }
    if (words.size() == 3) return both;
    CustomerSet holding;
    if (held) {
      // A key looked up in memory costs a small part of one read from the store.
      for (const auto row : both->rows()) {
        const auto entry = held->entry_of(row);
        if (!entry) continue;
        const auto in_key = texts == CustomerTexts::Names     ? held->name_key(*entry)
                            : texts == CustomerTexts::Address ? held->address_key(*entry)
                                                              : held->city_key(*entry);
        if (in_key.find(key) != std::string_view::npos) holding.add(row);
      }
      return std::optional(std::move(holding));
    }
    const auto column = texts == CustomerTexts::Names ? "c0" : texts == CustomerTexts::Address ? "c1" : "c2";
    auto* key_of =
        ZR_TRY(connection.cached(fmt::format("select {} from customer_words_content where id = ?1", column)));
    for (const auto row : both->rows())
      ZR_TRY(key_of->run({row}, [&](Row& found) {
        if (found.optional_text(0).value_or("").find(key) != std::string::npos) holding.add(row);
      }));
    return std::optional(std::move(holding));
  }
  // One word is held in a key where one of its words holds it; two where one of its words ends with the first and the
  // next begins with the second.
  const auto kind = words.size() == 1 ? word_kind(texts) : pair_kind(texts);
  std::vector<std::string> found;
  if (words.size() == 1) {
    ZR_TRY(connection.execute("select mark from customer_marks where kind = ?1", {static_cast<std::int64_t>(kind)},
                              [&](Row& row) {
                                auto mark = row.text(0);
                                if (mark.find(words[0]) != std::string::npos) found.push_back(std::move(mark));
                              }));
  } else {
    found = ZR_TRY(pairs_from(connection, kind, words[1], false,
                              [&](std::string_view first) { return first.ends_with(words[0]); }));
  }
  return std::optional(ZR_TRY(marked_any(connection, kind, found)));
}

}  // namespace zr_store::queries
