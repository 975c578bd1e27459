#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

namespace zr_bench {

inline constexpr double scroll_budget_ms = 8;
inline constexpr int frames = 600;
inline constexpr int pixels_per_frame = 60;

/// Times each frame, and reports the 95th percentile.
inline void measure(benchmark::State& state, std::optional<double> budget_ms, const std::function<void(int)>& frame) {
  std::vector<double> times;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    frame(static_cast<int>(times.size()));
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::ranges::sort(times);
  const double slow = state.counters["p95_ms"] = times[times.size() * 95 / 100];
  state.SetLabel(budget_ms ? fmt::format("budget {} ms: {}", *budget_ms, slow <= *budget_ms ? "held" : "MISSED")
                           : "floor");
}

}  // namespace zr_bench
