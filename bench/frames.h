/*
 * Times single frames and reduces a run to its 95th percentile: measure collects one time per
 * iteration and hands them to report, which sets the counter and label.
 */
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "budget.h"

namespace zr_bench {

inline constexpr double scroll_budget_ms = 4;
/// One frame at 60 Hz.
inline constexpr double frame_budget_ms = 1000.0 / 60;
inline constexpr int frames = 600;
inline constexpr int pixels_per_frame = 60;

inline double milliseconds_of(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Needs at least one time. Sorts its own copy: of 600 times it gives index 570, with 29 at or
// above it.
inline double percentile_95(std::vector<double> times) {
  std::ranges::sort(times);
  return times[times.size() * 95 / 100];
}

/// The 95th percentile of the frames' times, which it gives.
inline double report(benchmark::State& state, std::optional<double> budget_ms, std::vector<double> times) {
  const double slow = state.counters["p95_ms"] = percentile_95(std::move(times));
  // A missed budget changes only the label; the run goes on.
  state.SetLabel(budget_ms ? fmt::format("budget {:.1f} ms: {}", *budget_ms, slow <= *budget_ms ? "held" : "MISSED")
                           : "floor");
  return slow;
}

inline double measure(benchmark::State& state, std::optional<double> budget_ms, const std::function<void(int)>& frame) {
  std::vector<double> times;
  // The frame's number is read before its time is added, so it starts at 0.
  for (auto _ : state) times.push_back(milliseconds_of([&] { frame(static_cast<int>(times.size())); }));
  return report(state, budget_ms, std::move(times));
}

}  // namespace zr_bench
