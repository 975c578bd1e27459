#include "zr_store/text_index.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <memory>
#include <stdexcept>

namespace zr_store {
namespace {

constexpr std::size_t piece_length = 3;
/// Every piece of three bytes has a number below this.
constexpr std::size_t every_piece = std::size_t{1} << 24;
/// Reading a step of a list costs about a tenth of looking for a part in a text.
constexpr std::size_t longest_read = 10;

std::uint32_t piece_at(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t offset) { return std::uint32_t{static_cast<unsigned char>(text[at + offset])}; };
  return byte(0) << 16 | byte(1) << 8 | byte(2);
}

/// What the building counts of one piece: how many texts hold it and the bytes of their list, then where the next
/// byte of its list goes; and the mark of the last text that gave it (its entry and one), from which the next is
/// written as a step, and by which a text that holds the piece twice gives it once.
struct Tally {
  std::uint32_t count = 0, mark = 0;
  std::size_t bytes = 0;
};

/// A tally for each piece there can be, all 0 at first, in blocks of the pieces that share their first two bytes;
/// a block is made when a text first gives one of its pieces. Texts hold few of the pieces there can be, so the
/// building asks for memory by what the texts hold rather than for every piece at once.
class PerPiece {
 public:
  Tally& operator[](std::uint32_t piece) {
    auto& block = blocks_[piece >> 8];
    if (!block) block = std::make_unique<Block>();
    return (*block)[piece & 0xff];
  }

 private:
  using Block = std::array<Tally, 256>;
  std::vector<std::unique_ptr<Block>> blocks_ = std::vector<std::unique_ptr<Block>>(every_piece >> 8);
};

/// Calls `each` once with the tally of every piece that `text` holds, however often the text holds it, and the step
/// from the last text that gave it.
template <typename Each>
void each_piece_once(std::string_view text, PerPiece& tallies, std::uint32_t mark, Each&& each) {
  if (text.size() < piece_length) return;
  for (std::size_t at = 0; at + piece_length <= text.size(); ++at) {
    const auto piece = piece_at(text, at);
    auto& tally = tallies[piece];
    if (tally.mark == mark) continue;
    const auto step = mark - tally.mark;
    tally.mark = mark;
    each(piece, tally, step);
  }
}

/// A list of holders is kept as the steps from one to the next, seven bits to a byte, the last byte of each step
/// without its top bit: most steps of a piece that many texts hold take one byte.
std::size_t step_bytes(std::uint32_t step) {
  std::size_t bytes = 1;
  while (step >= 0x80) {
    step >>= 7;
    ++bytes;
  }
  return bytes;
}

std::uint8_t* write_step(std::uint8_t* at, std::uint32_t step) {
  while (step >= 0x80) {
    *at++ = static_cast<std::uint8_t>(step | 0x80);
    step >>= 7;
  }
  *at++ = static_cast<std::uint8_t>(step);
  return at;
}

/// Reads a list of holders in order.
class Steps {
 public:
  explicit Steps(std::span<const std::uint8_t> list) : at_(list.data()), end_(list.data() + list.size()) {}

  /// The next holder, or false at the end.
  bool next(TextIndex::Entry& entry) {
    if (at_ == end_) return false;
    std::uint32_t step = 0;
    for (int shift = 0;; shift += 7) {
      const auto byte = *at_++;
      step |= std::uint32_t{byte & 0x7fu} << shift;
      if ((byte & 0x80) == 0) break;
    }
    mark_ += step;
    entry = mark_ - 1;
    return true;
  }

 private:
  const std::uint8_t* at_;
  const std::uint8_t* end_;
  std::uint32_t mark_ = 0;
};

/// Keeps of `found` (ascending) the entries that the list holds too.
void keep_held(std::vector<TextIndex::Entry>& found, Steps list) {
  std::size_t kept = 0;
  TextIndex::Entry held = 0;
  bool more = list.next(held);
  for (const auto entry : found) {
    while (more && held < entry) more = list.next(held);
    if (!more) break;
    if (held == entry) found[kept++] = entry;
  }
  found.resize(kept);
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
  // Each text is marked by its entry and one.
  if (index.size() >= std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("too many texts for one index");

  // First how many texts hold each piece and the bytes of their list, then each piece's list where it begins.
  PerPiece tallies;
  for (Entry entry = 0; entry < index.size(); ++entry) {
    each_piece_once(index.text(entry), tallies, entry + 1, [&](std::uint32_t piece, Tally& tally, std::uint32_t step) {
      if (tally.count++ == 0) index.pieces_.push_back(piece);
      tally.bytes += step_bytes(step);
    });
  }
  std::ranges::sort(index.pieces_);
  index.pieces_.shrink_to_fit();
  index.counts_.reserve(index.pieces_.size());
  index.firsts_.reserve(index.pieces_.size() + 1);
  std::size_t bytes = 0;
  for (const auto piece : index.pieces_) {
    auto& tally = tallies[piece];
    index.counts_.push_back(tally.count);
    const auto length = tally.bytes;
    tally.bytes = bytes;
    tally.mark = 0;
    bytes += length;
    index.firsts_.push_back(bytes);
  }
  index.holders_ = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
  for (Entry entry = 0; entry < index.size(); ++entry) {
    each_piece_once(index.text(entry), tallies, entry + 1, [&](std::uint32_t, Tally& tally, std::uint32_t step) {
      tally.bytes = static_cast<std::size_t>(write_step(&index.holders_[tally.bytes], step) - index.holders_.get());
    });
  }
  return index;
}

std::string_view TextIndex::text(Entry entry) const {
  return std::string_view(texts_).substr(starts_[entry], starts_[entry + 1] - starts_[entry]);
}

std::optional<std::size_t> TextIndex::piece_number(std::uint32_t piece) const {
  const auto found = std::ranges::lower_bound(pieces_, piece);
  if (found == pieces_.end() || *found != piece) return std::nullopt;
  return static_cast<std::size_t>(found - pieces_.begin());
}

std::span<const std::uint8_t> TextIndex::list_of(std::size_t number) const {
  return {holders_.get() + firsts_[number], firsts_[number + 1] - firsts_[number]};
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

std::vector<TextIndex::Entry> TextIndex::holding_pair(std::string_view part) const {
  // A text of a piece or more holds the two bytes where one of its pieces begins with them, or, at its end, ends with
  // them; a shorter text holds no piece and is looked at itself. The pieces are far fewer than the bytes of the texts.
  const auto pair = std::uint32_t{static_cast<unsigned char>(part[0])} << 8 | static_cast<unsigned char>(part[1]);
  std::vector<std::uint64_t> marked((size() + 63) / 64);
  const auto mark = [&](Entry entry) { marked[entry / 64] |= std::uint64_t{1} << (entry % 64); };
  for (std::size_t number = 0; number < pieces_.size(); ++number) {
    if (pieces_[number] >> 8 != pair && (pieces_[number] & 0xffff) != pair) continue;
    Steps list(list_of(number));
    for (Entry entry = 0; list.next(entry);) mark(entry);
  }
  for (Entry entry = 0; entry < size(); ++entry)
    if (starts_[entry + 1] - starts_[entry] < piece_length && text(entry).find(part) != std::string_view::npos)
      mark(entry);
  std::vector<Entry> found;
  for (std::size_t word = 0; word < marked.size(); ++word)
    for (auto bits = marked[word]; bits != 0; bits &= bits - 1)
      found.push_back(static_cast<Entry>(word * 64 + static_cast<std::size_t>(std::countr_zero(bits))));
  return found;
}

std::vector<TextIndex::Entry> TextIndex::holding(std::string_view part) const {
  if (part.empty()) {
    std::vector<Entry> every(size());
    for (Entry entry = 0; entry < every.size(); ++entry) every[entry] = entry;
    return every;
  }
  if (part.size() == piece_length - 1) return holding_pair(part);
  if (part.size() < piece_length) return holding_short(part);

  std::vector<std::size_t> lists;
  for (std::size_t at = 0; at + piece_length <= part.size(); ++at) {
    const auto number = piece_number(piece_at(part, at));
    if (!number) return {};
    lists.push_back(*number);
  }
  // A piece that the part holds twice is asked once; the shortest list first, since nothing outside it is found.
  std::ranges::sort(lists, {}, [&](std::size_t number) { return std::pair(counts_[number], number); });
  const auto repeated = std::ranges::unique(lists);
  lists.erase(repeated.begin(), repeated.end());
  std::vector<Entry> found;
  found.reserve(counts_[lists.front()]);
  Steps shortest(list_of(lists.front()));
  for (Entry entry = 0; shortest.next(entry);) found.push_back(entry);
  // A list much longer than what is found costs more to read than the few texts it would take out.
  for (std::size_t list = 1; list < lists.size() && !found.empty(); ++list)
    if (counts_[lists[list]] <= longest_read * found.size()) keep_held(found, Steps(list_of(lists[list])));
  // Holding every piece is not yet holding them in a row.
  if (part.size() > piece_length)
    std::erase_if(found, [&](Entry entry) { return text(entry).find(part) == std::string_view::npos; });
  return found;
}

std::size_t TextIndex::bytes() const {
  return texts_.capacity() + starts_.capacity() * sizeof(std::size_t) + pieces_.capacity() * sizeof(std::uint32_t) +
         counts_.capacity() * sizeof(std::uint32_t) + firsts_.capacity() * sizeof(std::size_t) +
         (firsts_.empty() ? 0 : firsts_.back());
}

}  // namespace zr_store
