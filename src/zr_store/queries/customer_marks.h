#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zr_store/connection.h"
#include "zr_store/queries.h"

/// The active customers that each word of their keys finds, and each two and three words in a row, each state, place
/// and kind of bills, as sets of row ids that the store keeps beside the customers (the table `customer_marks`). A
/// question is then counted from the few sets that it names, exactly and at the cost of those sets, however many
/// customers it finds: reading what it found one by one grew with the customers. They are made with what the searches
/// hold in memory, on the reader's connection, and taken only while the customers' count of writes is the one they were
/// made at.
namespace zr_store::queries {

class HeldCustomers;

/// Row ids, one bit each.
class CustomerSet {
 public:
  /// Read from how the store keeps it.
  static CustomerSet from_kept(std::string_view kept);
  /// Of these row ids, ascending.
  static CustomerSet of(const std::vector<std::int64_t>& rows);
  /// As the store keeps it: the bits, or where they are few, the steps from one row id to the next.
  [[nodiscard]] std::string kept() const;
  /// As the store keeps the set of these row ids, ascending, each once, without making the set where its steps do.
  static std::string kept_of(const std::vector<std::int64_t>& rows);
  /// One bit for each row id from 0, eight to a byte from the lowest.
  [[nodiscard]] std::string bits() const;
  /// The row ids, ascending.
  [[nodiscard]] std::vector<std::int64_t> rows() const;

  void add(std::int64_t row);
  [[nodiscard]] bool has(std::int64_t row) const;
  CustomerSet& operator|=(const CustomerSet& other);
  CustomerSet& operator&=(const CustomerSet& other);
  /// Without those of `other`.
  CustomerSet& operator-=(const CustomerSet& other);
  [[nodiscard]] std::int64_t count() const;
  [[nodiscard]] bool empty() const;

 private:
  std::vector<std::uint64_t> words_;
};

/// What a set is kept under: its kind, and the word, two words, state, place or bills that it is of.
enum class MarkKind : std::int64_t {
  Active = 0,
  NameWord,
  AddressWord,
  CityWord,
  /// Two words in a row, kept as the second, a blank and the first, so that a text's last word finds them by its start.
  NamePair,
  AddressPair,
  CityPair,
  /// `trim(end_uf)`.
  State,
  /// `trim(end_uf)`, "|" and `trim(end_cidade)`, of a state without a bar.
  Place,
  /// The kind of bills as the office names it: "bills", "overdue" or "clear".
  Bills,
  /// The row ids of the active customers in the order of the first sort, a part of `in_order_part` at a time, under
  /// the part's number; those of each further sort under the kind that follows.
  InOrder,
  /// The day of the last order, as the first ten characters of `ultimo_pedido_em`, the empty text where there is none.
  /// Kept after the orders of the four sorts.
  LastOrderDay = InOrder + 4,
  /// Three words in a row, kept as the second, the third and the first, each after a blank, so that a text of three
  /// words finds them by its middle word and the start of its last.
  NameTriple,
  AddressTriple,
  CityTriple,
};

/// How many row ids each part of a sort's order holds.
inline constexpr std::size_t in_order_part = 1024;

struct CustomerMark {
  MarkKind kind;
  std::string mark;
  std::string kept;
};

/// The marks of the held customers, with their places and bills read on `reader` in the state they were held at.
Stored<std::vector<CustomerMark>> make_customer_marks(Connection& reader, const HeldCustomers& held);
/// Kept in place of those that were, under the count of writes that they were made at. A store that cannot be written
/// now counts by its statements.
void keep_customer_marks(Connection& connection, const std::vector<CustomerMark>& marks, std::int64_t writes);
/// Whether the store keeps marks made at the customers' count of writes now.
Stored<bool> customer_marks_current(Connection& connection);
/// How many customers written since the marks were made are read again rather than the marks made anew.
inline constexpr std::int64_t most_written_since_marks = 1000;
/// The customers written since the store's marks were made: none where they are current; where more than
/// `most_written_since_marks` were, or a table pulled whole, or the store keeps no marks, no set at all.
Stored<std::optional<CustomerSet>> written_since_marks(Connection& connection);

/// The set kept under this mark; empty where none is.
Stored<CustomerSet> marked(Connection& connection, MarkKind kind, std::string_view mark);
/// The row ids of the set in the order of the sort, from the `offset`th of them, at most `limit`: the order read a part
/// at a time until they are found.
Stored<std::vector<std::int64_t>> in_order_of(Connection& connection, zr_api::CustomerSort sort, const CustomerSet& set,
                                              std::uint32_t offset, std::uint32_t limit);
/// The customers whose last order, where it is a text, is from `from` (a day, or where none, any) to before `until`
/// (a day, or where none, any), a customer without one as the empty text; none where a bound is not a day of ten
/// characters, which the days kept do not stand for.
Stored<std::optional<CustomerSet>> ordered_between(Connection& connection, const std::optional<std::string>& from,
                                                   const std::optional<std::string>& until);
/// The customers whose key of these texts holds `key`, a folded typed text. Of three words, those that the sets of
/// their three words in a row hold; of more, those that the sets of all its three words in a row hold, each tested by
/// its key: in `held` where the customers are held as they are now, else as the store keeps it.
Stored<std::optional<CustomerSet>> texts_holding(Connection& connection, CustomerTexts texts, std::string_view key,
                                                 const HeldCustomers* held = nullptr);

}  // namespace zr_store::queries
