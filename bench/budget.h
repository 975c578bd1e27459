#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fmt/format.h>

namespace zr_bench {

/// One budget as measured, beside its floor measured in the same run.
struct Budget {
  std::string what;
  std::string measured;
  std::string floor;
  std::string budget;
  bool held = false;
};

/// Appends the budget's line to the file that ZR_BENCH_SUMMARY names, which scripts/bench prints after every program.
/// Without that variable the line goes to the standard output.
inline void summarise(const Budget& budget) {
  const auto line = fmt::format("{:<56} {:>14} {:>14} {:>14}  {}\n", budget.what, budget.measured, budget.floor,
                                budget.budget, budget.held ? "pass" : "MISS");
  const char* path = std::getenv("ZR_BENCH_SUMMARY");
  std::FILE* file = path ? std::fopen(path, "a") : stdout;
  if (!file) return;
  std::fputs(line.c_str(), file);
  if (file != stdout) std::fclose(file);
}

inline std::string milliseconds(double value) { return fmt::format("{:.1f} ms", value); }

}  // namespace zr_bench
