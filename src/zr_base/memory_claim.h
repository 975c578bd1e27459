#pragma once

#include <cstdint>

namespace zr_base {

/// Of all that is held at once of what came from outside, answers' bodies and the trees they are read into. Each
/// answer has bounds of its own, but a screen reads several at a time: each at its bound would take gigabytes.
inline constexpr std::uint64_t most_outside_memory = std::uint64_t{56} << 20;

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
  bool hold(std::uint64_t bytes);
  std::uint64_t held() const { return held_; }

 private:
  std::uint64_t held_ = 0;
};

}  // namespace zr_base
