#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zr_api/types/customers.h"
#include "zr_store/connection.h"
#include "zr_store/text_index.h"

/// The active customers as a typed search looks for them, held in memory: the keys of their names, address and city,
/// their codes, tax ids and states, and their places in each sort. A typed text is then found among them at the cost of
/// what it finds, and a page of the found is read by row id. All of it but the tax ids is read from the indexes of the
/// keys, the codes, the places and the sorts, which are a small part of the customers' rows.
namespace zr_store::queries {

struct CustomerMark;
class CustomerSet;

/// The ORDER BY text of a sort of the customers, which ends with the row id so that no two customers tie.
std::string customers_in_order(zr_api::CustomerSort sort);

class HeldCustomers {
 public:
  using Entry = TextIndex::Entry;

  /// What a typed text is looked for as: its folded key in the names, address and city, and where it may be one, a
  /// code, the digits of a tax id and a state's code.
  struct Sought {
    std::string_view key;
    std::optional<std::int64_t> code;
    std::optional<std::string_view> document;
    std::optional<std::string_view> state;
  };

  /// Read on one state of the store, as `reading_at_once` gives it.
  static Stored<HeldCustomers> read(Connection& connection);

  /// Else the index of the keys lacked an active customer, which the store's triggers never leave so: the search then
  /// finds them by its statements.
  bool whole() const { return whole_; }
  std::size_t size() const { return rows_.size(); }
  std::int64_t row(Entry entry) const { return rows_[entry]; }
  /// The entry of a row id, if it is an active customer's.
  std::optional<Entry> entry_of(std::int64_t row) const;
  /// Those whose keys hold `key`, ascending.
  std::vector<Entry> names_holding(std::string_view key) const { return names_.holding(key); }
  std::vector<Entry> addresses_holding(std::string_view key) const { return addresses_.holding(key); }
  /// The folded keys of an entry's texts, as the store keeps them.
  std::string_view name_key(Entry entry) const { return names_.text(entry); }
  std::string_view address_key(Entry entry) const { return addresses_.text(entry); }
  std::string_view city_key(Entry entry) const { return cities_.text(city_of_[entry]); }
  std::vector<Entry> cities_holding(std::string_view key) const;
  /// Those whose tax id, as the store holds it, holds `digits`, ascending.
  std::vector<Entry> tax_ids_holding(std::string_view digits) const { return tax_ids_.holding(digits); }
  /// Those of this state, as the store holds it without its blanks, ascending.
  std::vector<Entry> in_state(std::string_view state) const;
  /// The one of this code, if active.
  std::optional<Entry> coded(std::int64_t code) const;
  /// The entries in the order of the sort.
  const std::vector<Entry>& order(zr_api::CustomerSort sort) const {
    return orders_.at(static_cast<std::size_t>(sort));
  }
  /// Each entry's place in the sort.
  const std::vector<std::uint32_t>& places(zr_api::CustomerSort sort) const {
    return places_.at(static_cast<std::size_t>(sort));
  }
  /// The first `count` entries in the order of the sort that hold what is sought in any way, tested one by one as the
  /// order gives them: where many hold it, the walk stops soon, at a cost that does not grow with what is held. None
  /// where it tested `most_tested` entries before it found them, as where those found lie together late in the order.
  std::optional<std::vector<Entry>> first_holding(zr_api::CustomerSort sort, const Sought& sought, std::size_t count,
                                                  std::size_t most_tested) const;
  /// The same walk where what is sought is a set of row ids, as the store's sets of the customers count it: each entry
  /// is tested by a bit, not by its texts, so that the walk costs about nothing for each customer it passes.
  std::optional<std::vector<Entry>> first_in(zr_api::CustomerSort sort, const CustomerSet& set, std::size_t count,
                                             std::size_t most_tested) const;
  /// These entries (ascending) in the order of the sort.
  std::vector<Entry> in_order(zr_api::CustomerSort sort, const std::vector<Entry>& entries) const;

  /// Places in the order of the latest orders, from the first to before the second.
  using Span = std::pair<std::uint32_t, std::uint32_t>;
  /// Where those whose last order, as the filter of recency compares it, is from `from` to before `until` (days of ten
  /// characters, or where none, unbounded) lie in the order of the latest orders, which holds each day's together.
  /// None where a last order is held that is of another kind than a text, which the days do not stand for.
  std::optional<Span> ordered_between(const std::optional<std::string>& from,
                                      const std::optional<std::string>& until) const;
  /// The first `count` entries in the order of the sort whose place in the order of the latest orders is within one
  /// of `spans`: none where it tested `most_tested` entries before it found them.
  std::optional<std::vector<Entry>> first_ordered_within(zr_api::CustomerSort sort, std::span<const Span> spans,
                                                         std::size_t count, std::size_t most_tested) const;

  /// What it holds in memory, in bytes.
  std::size_t bytes() const;

  /// The marks made with it for the store to keep, where it keeps none of these customers yet.
  void set_marks(std::vector<CustomerMark> marks);
  /// Those marks, given once to the connection that keeps them, so that they are not held in memory after.
  std::vector<CustomerMark> take_marks() const;

 private:
  /// Of each entry, the customer's row id, ascending.
  std::vector<std::int64_t> rows_;
  /// The entry of each row id, where the row ids are few enough to be looked up so; else they are searched.
  std::vector<Entry> entry_of_row_;
  /// The folded keys of the names and the address, as the store keeps them.
  TextIndex names_, addresses_;
  /// The distinct keys of the cities, far fewer than the customers, and the entries of each, ascending.
  TextIndex cities_;
  std::vector<std::vector<Entry>> city_entries_;
  TextIndex tax_ids_;
  /// The states, by their text, with their entries, ascending.
  std::vector<std::pair<std::string, std::vector<Entry>>> states_;
  /// The codes with their entries, by code.
  std::vector<std::pair<std::int64_t, Entry>> codes_;
  /// Of each entry, its city among `cities_` and its state among `states_`, or none.
  std::vector<Entry> city_of_, state_of_;
  std::array<std::vector<std::uint32_t>, 4> places_;
  /// The entries in each sort's order: what `places_` gives, turned around.
  std::array<std::vector<Entry>, 4> orders_;
  /// Each day of a last order (its first ten characters, or the empty text where there is none), in the order of the
  /// latest orders, with the place of its first customer there; none where a last order is of another kind.
  std::optional<std::vector<std::pair<std::string, std::uint32_t>>> days_;
  bool whole_ = true;
  std::shared_ptr<std::vector<CustomerMark>> marks_;
};

}  // namespace zr_store::queries
