#pragma once

#include <cmath>
#include <concepts>
#include <limits>

namespace zr_base {

/// Drops the fraction. What does not fit becomes the nearest limit, and NaN becomes 0.
template <std::integral Integer>
Integer saturating_cast(double value) {
  using Limits = std::numeric_limits<Integer>;
  if (std::isnan(value)) return 0;
  if (value <= static_cast<double>(Limits::min())) return Limits::min();
  if (value >= static_cast<double>(Limits::max())) return Limits::max();
  return static_cast<Integer>(value);
}

}  // namespace zr_base
