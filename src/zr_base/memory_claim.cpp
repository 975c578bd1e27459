#include "zr_base/memory_claim.h"

#include <atomic>
#include <utility>

namespace zr_base {
namespace {

std::atomic<std::uint64_t> held_by_all{0};
std::atomic<void (*)()> give_back_freed{nullptr};

}  // namespace

MemoryClaim& MemoryClaim::operator=(MemoryClaim&& other) noexcept {
  if (this != &other) {
    hold(0);
    held_ = std::exchange(other.held_, 0);
  }
  return *this;
}

bool MemoryClaim::hold(std::uint64_t bytes) {
  if (bytes <= held_) {
    // Before the share is given up, so that what the next answer takes does not come on top of it.
    if (held_ - bytes >= most_kept_freed)
      if (const auto give_back = give_back_freed.load()) give_back();
    held_by_all -= held_ - bytes;
    held_ = bytes;
    return true;
  }
  const auto more = bytes - held_;
  auto all = held_by_all.load();
  do {
    if (all + more > most_outside_memory) return false;
  } while (!held_by_all.compare_exchange_weak(all, all + more));
  held_ = bytes;
  return true;
}

void MemoryClaim::give_back_with(void (*give_back)()) { give_back_freed = give_back; }

}  // namespace zr_base
