#include "zr_store/removed_ids.h"

#include <algorithm>

namespace zr_store::pull {
namespace {

/// Larger than the heap keeps in its pools, so that each block goes back to the system as it is freed.
constexpr std::size_t block_bytes = std::size_t{1} << 20;

/// The length before each id, seven bits to a byte, the last without its high bit.
void put_length(std::string& block, std::size_t length) {
  for (; length >= 0x80; length >>= 7) block.push_back(static_cast<char>(0x80 | (length & 0x7f)));
  block.push_back(static_cast<char>(length));
}

std::size_t length_bytes(std::size_t length) {
  std::size_t bytes = 1;
  for (; length >= 0x80; length >>= 7) ++bytes;
  return bytes;
}

}  // namespace

RemovedIds::Added RemovedIds::add(std::string_view id, std::uint64_t most) {
  const auto entry = length_bytes(id.size()) + id.size();
  if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < entry) {
    const auto block = std::max(block_bytes, entry);
    // The list of blocks is small beside them: a slot each, counted with the block.
    const auto needed = claim_.held() + block + sizeof(std::string) * (blocks_.size() + 1);
    if (needed > most) return Added::TooMany;
    if (!claim_.hold(needed)) return Added::Crowded;
    blocks_.emplace_back().reserve(block);
  }
  auto& block = blocks_.back();
  put_length(block, id.size());
  block.append(id);
  ++count_;
  return Added::Kept;
}

std::string_view RemovedIds::Iterator::operator*() const {
  const std::string_view block = (*blocks_)[block_];
  std::size_t length = 0;
  auto at = at_;
  for (int shift = 0;; shift += 7) {
    const auto byte = static_cast<unsigned char>(block[at++]);
    length |= static_cast<std::size_t>(byte & 0x7f) << shift;
    if (byte < 0x80) break;
  }
  return block.substr(at, length);
}

RemovedIds::Iterator& RemovedIds::Iterator::operator++() {
  const auto id = **this;
  at_ = static_cast<std::size_t>(id.data() + id.size() - (*blocks_)[block_].data());
  if (at_ == (*blocks_)[block_].size()) {
    ++block_;
    at_ = 0;
  }
  return *this;
}

}  // namespace zr_store::pull
