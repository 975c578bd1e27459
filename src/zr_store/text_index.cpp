#include "zr_store/text_index.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>
#include <stdexcept>

namespace zr_store {
namespace {

constexpr std::size_t piece_length = 3;
/// Every piece of three bytes has a number below this.
constexpr std::size_t every_piece = std::size_t{1} << 24;

std::uint32_t piece_at(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t offset) { return std::uint32_t{static_cast<unsigned char>(text[at + offset])}; };
  return byte(0) << 16 | byte(1) << 8 | byte(2);
}

/// What the building counts of one piece: first how many texts hold it, then where its next holder goes; and the
/// mark of the last text that gave it, so that a text that holds it twice is counted once.
struct Tally {
  std::uint32_t number = 0, mark = 0;
};

/// A tally for each piece there can be, all 0 at first. The memory is asked of the system as zeroes, so that only the
/// pages of the pieces that texts hold are ever touched: a few, since texts hold few of them.
struct PerPiece {
  std::unique_ptr<Tally[], decltype(&std::free)> tallies{static_cast<Tally*>(std::calloc(every_piece, sizeof(Tally))),
                                                         &std::free};

  PerPiece() {
    if (!tallies) throw std::bad_alloc();
  }

  Tally& operator[](std::uint32_t piece) { return tallies[piece]; }
};

/// Calls `each` once with the tally of every piece that `text` holds, however often the text holds it.
template <typename Each>
void each_piece_once(std::string_view text, PerPiece& tallies, std::uint32_t mark, Each&& each) {
  if (text.size() < piece_length) return;
  for (std::size_t at = 0; at + piece_length <= text.size(); ++at) {
    const auto piece = piece_at(text, at);
    auto& tally = tallies[piece];
    if (tally.mark == mark) continue;
    tally.mark = mark;
    each(piece, tally);
  }
}

/// The entries of `found` that `others` holds too; both ascending. Where `others` is much the longer, each entry is
/// sought in what is left of it rather than walking it whole.
std::vector<TextIndex::Entry> both(const std::vector<TextIndex::Entry>& found,
                                   std::span<const TextIndex::Entry> others) {
  std::vector<TextIndex::Entry> kept;
  kept.reserve(found.size());
  if (others.size() > 16 * found.size()) {
    auto from = others.begin();
    for (const auto entry : found) {
      from = std::lower_bound(from, others.end(), entry);
      if (from == others.end()) break;
      if (*from == entry) kept.push_back(entry);
    }
  } else {
    std::ranges::set_intersection(found, others, std::back_inserter(kept));
  }
  return kept;
}

}  // namespace

void TextIndex::Builder::add(std::string_view text) {
  texts_.append(text);
  starts_.push_back(texts_.size());
}

TextIndex TextIndex::Builder::build() && {
  TextIndex index;
  index.texts_ = std::move(texts_);
  index.starts_ = std::move(starts_);
  index.texts_.shrink_to_fit();
  index.starts_.shrink_to_fit();
  // The marks of the two passes below tell them apart by their top bit.
  if (index.size() >= (std::size_t{1} << 31)) throw std::length_error("too many texts for one index");

  // First the number of texts that hold each piece, then each piece's holders in order, where they begin.
  PerPiece tallies;
  for (Entry entry = 0; entry < index.size(); ++entry) {
    each_piece_once(index.text(entry), tallies, entry + 1, [&](std::uint32_t piece, Tally& tally) {
      if (tally.number++ == 0) index.pieces_.push_back(piece);
    });
  }
  std::ranges::sort(index.pieces_);
  index.pieces_.shrink_to_fit();
  index.firsts_.reserve(index.pieces_.size() + 1);
  std::size_t holders = 0;
  for (const auto piece : index.pieces_) {
    auto& tally = tallies[piece];
    const auto count = tally.number;
    tally.number = static_cast<std::uint32_t>(holders);
    holders += count;
    index.firsts_.push_back(holders);
  }
  index.holders_.resize(holders);
  for (Entry entry = 0; entry < index.size(); ++entry) {
    each_piece_once(index.text(entry), tallies, (entry + 1) | (std::uint32_t{1} << 31),
                    [&](std::uint32_t, Tally& tally) { index.holders_[tally.number++] = entry; });
  }
  return index;
}

std::string_view TextIndex::text(Entry entry) const {
  return std::string_view(texts_).substr(starts_[entry], starts_[entry + 1] - starts_[entry]);
}

std::span<const TextIndex::Entry> TextIndex::holders_of(std::uint32_t piece) const {
  const auto found = std::ranges::lower_bound(pieces_, piece);
  if (found == pieces_.end() || *found != piece) return {};
  const auto at = static_cast<std::size_t>(found - pieces_.begin());
  return std::span(holders_).subspan(firsts_[at], firsts_[at + 1] - firsts_[at]);
}

/// A part shorter than a piece is sought through the texts as they lie, one after the other: from each place where
/// it is found to the end of that text, then on from the next.
std::vector<TextIndex::Entry> TextIndex::holding_short(std::string_view part) const {
  std::vector<Entry> found;
  const std::string_view all(texts_);
  std::size_t from = 0;
  while ((from = all.find(part, from)) != std::string_view::npos) {
    const auto next = std::ranges::upper_bound(starts_, from);
    const auto entry = static_cast<Entry>(next - starts_.begin() - 1);
    if (from + part.size() <= *next) {
      found.push_back(entry);
      from = *next;
    } else {
      ++from;  // across the end of a text: the next text may still hold it from its start
    }
  }
  return found;
}

std::vector<TextIndex::Entry> TextIndex::holding(std::string_view part) const {
  if (part.empty()) {
    std::vector<Entry> every(size());
    for (Entry entry = 0; entry < every.size(); ++entry) every[entry] = entry;
    return every;
  }
  if (part.size() < piece_length) return holding_short(part);

  std::vector<std::span<const Entry>> lists;
  for (std::size_t at = 0; at + piece_length <= part.size(); ++at) {
    const auto holders = holders_of(piece_at(part, at));
    if (holders.empty()) return {};
    lists.push_back(holders);
  }
  // A piece that the part holds twice is asked once; the shortest list first, since nothing outside it is found.
  std::ranges::sort(lists, {}, [](std::span<const Entry> list) { return std::pair(list.size(), list.data()); });
  const auto repeated = std::ranges::unique(lists, {}, &std::span<const Entry>::data);
  lists.erase(repeated.begin(), repeated.end());
  std::vector<Entry> found(lists.front().begin(), lists.front().end());
  for (std::size_t list = 1; list < lists.size() && !found.empty(); ++list) found = both(found, lists[list]);
  // Holding every piece is not yet holding them in a row.
  if (part.size() > piece_length)
    std::erase_if(found, [&](Entry entry) { return text(entry).find(part) == std::string_view::npos; });
  return found;
}

std::size_t TextIndex::bytes() const {
  return texts_.capacity() + starts_.capacity() * sizeof(std::size_t) + pieces_.capacity() * sizeof(std::uint32_t) +
         firsts_.capacity() * sizeof(std::size_t) + holders_.capacity() * sizeof(Entry);
}

}  // namespace zr_store
