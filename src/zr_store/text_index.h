#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zr_store {

/// Texts held in memory, each found by any part of it: the texts lie one after the other, and every piece of three
/// bytes that any of them holds lists the texts that hold it, in order. A part of three bytes or more is then looked
/// for only in the texts that hold all its pieces, so that finding it costs about what it finds, not what is held.
class TextIndex {
 public:
  /// The number of a text, from 0, in the order in which the texts were added.
  using Entry = std::uint32_t;

  class Builder {
   public:
    /// The text of the next entry.
    void add(std::string_view text);
    [[nodiscard]] TextIndex build() &&;

   private:
    std::string texts_;
    std::vector<std::size_t> starts_{0};
  };

  TextIndex() = default;

  [[nodiscard]] std::size_t size() const { return starts_.size() - 1; }
  [[nodiscard]] std::string_view text(Entry entry) const;
  /// The entries whose text holds `part` byte for byte, in ascending order. Every text holds the empty part.
  [[nodiscard]] std::vector<Entry> holding(std::string_view part) const;
  /// What the index holds in memory, in bytes.
  [[nodiscard]] std::size_t bytes() const;

 private:
  /// Where `pieces_` holds the piece, if any text holds it.
  [[nodiscard]] std::optional<std::size_t> piece_number(std::uint32_t piece) const;
  /// The list of the texts that hold the piece of this number.
  [[nodiscard]] std::span<const std::uint8_t> list_of(std::size_t number) const;
  [[nodiscard]] std::vector<Entry> holding_short(std::string_view part) const;
  [[nodiscard]] std::vector<Entry> holding_pair(std::string_view part) const;

  std::string texts_;
  std::vector<std::size_t> starts_{0};
  /// Every piece that a text holds, ascending, with the number of texts that hold it; the list of those texts is
  /// `holders_[firsts_[i]]` up to `holders_[firsts_[i + 1]]`, as steps from one entry to the next.
  std::vector<std::uint32_t> pieces_, counts_;
  std::vector<std::size_t> firsts_{0};
  std::unique_ptr<std::uint8_t[]> holders_;
};

}  // namespace zr_store
