#pragma once

#include <cstdint>

namespace zr_base {

/// Of all that is held at once of what came from outside, answers' bodies and the trees they are read into. Each
/// answer has bounds of its own, but a screen reads several at a time: each at its bound would take gigabytes.
inline constexpr std::uint64_t most_outside_memory = std::uint64_t{56} << 20;

/// Less than this, given up at once, is left for the heap to use again: handing memory back walks the whole heap.
inline constexpr std::uint64_t most_kept_freed = std::uint64_t{4} << 20;

/// A share of `most_outside_memory`, given back when it ends. A share that cannot grow fails what it is held for.
class MemoryClaim {
 public:
  MemoryClaim() = default;
  MemoryClaim(const MemoryClaim&) = delete;
  MemoryClaim& operator=(const MemoryClaim&) = delete;
  MemoryClaim(MemoryClaim&& other) noexcept : held_(other.held_) { other.held_ = 0; }
  MemoryClaim& operator=(MemoryClaim&& other) noexcept;
  ~MemoryClaim() { hold(0); }

  /// Holds `bytes` in all, more or less than before; false, with the share as it was, when the whole would be passed.
  /// Where it gives up `most_kept_freed` or more, what the heap kept of the memory freed goes back to the system first,
  /// by the means given to `give_back_with`.
  bool hold(std::uint64_t bytes);
  std::uint64_t held() const { return held_; }

  /// What hands back to the system what the heap keeps of freed memory. Each thread's heap keeps what was freed in it
  /// for its own next use: a tree read and refused on one thread, then another on the next, would each leave its
  /// memory held beside the next one's, though the shares say it was given up. None until the program names one.
  static void give_back_with(void (*give_back)());

 private:
  std::uint64_t held_ = 0;
};

}  // namespace zr_base
