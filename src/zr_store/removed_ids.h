#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zr_base/memory_claim.h"

namespace zr_store::pull {

/// The ids that one answer removes, kept end to end in blocks of their own, each after its length, and claimed from
/// what the answers read at once share. A million ids of a whole table take a little more than their text, where a
/// list of texts takes twice that or more and, while it grows, its old slots beside the new.
class RemovedIds {
 public:
  enum class Added { Kept, TooMany, Crowded };

  RemovedIds() = default;
  RemovedIds(RemovedIds&&) noexcept = default;
  RemovedIds& operator=(RemovedIds&&) noexcept = default;

  /// `TooMany` past `most` bytes of this answer's, `Crowded` when the answers being read hold the rest of their share;
  /// the id is then not kept.
  Added add(std::string_view id, std::uint64_t most);

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  /// What the blocks take.
  std::uint64_t memory() const { return claim_.held(); }

  class Iterator {
   public:
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;

    Iterator() = default;
    std::string_view operator*() const;
    Iterator& operator++();
    Iterator operator++(int) {
      auto before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return block_ == other.block_ && at_ == other.at_; }

   private:
    friend class RemovedIds;
    Iterator(const std::vector<std::string>* blocks, std::size_t block) : blocks_(blocks), block_(block) {}

    const std::vector<std::string>* blocks_ = nullptr;
    std::size_t block_ = 0;
    std::size_t at_ = 0;
  };

  Iterator begin() const { return {&blocks_, 0}; }
  Iterator end() const { return {&blocks_, blocks_.size()}; }

 private:
  std::vector<std::string> blocks_;
  std::size_t count_ = 0;
  zr_base::MemoryClaim claim_;
};

}  // namespace zr_store::pull
