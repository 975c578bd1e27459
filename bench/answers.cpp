// What an answer far longer than any real one costs the program: it is refused at its bound, before or after inflating.
#include <benchmark/benchmark.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "budget.h"
#include "support/store.h"
#include "zr_api/procedures.h"

namespace {

using namespace zr_bench;
using namespace zr_test;

/// The body up to its bound, and as much again while it last grew.
constexpr double allowance_mb = 2 * (zr_api::most_answer_bytes >> 20);

double resident_mb(const char* field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field)) return std::stod(line.substr(line.find(':') + 1)) / 1024;
  return 0;
}

/// From here on the peak counts anew.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void long_answer(benchmark::State& state, const char* what, std::uint64_t bytes, bool gzip) {
  BackOffice office;
  const auto api = client_of(office);
  double floor = 0, peak = 0;
  for (auto _ : state) {
    office.fault("core.account", {.status = 200, .flood_bytes = bytes, .flood_gzip = gzip});
    reset_peak();
    floor = resident_mb("VmRSS:");
    const bool refused = !zr_api::core_account(api);
    peak = resident_mb("VmHWM:");
    if (!refused) state.SkipWithError("the answer was taken");
  }
  state.counters["floor_mb"] = floor;
  state.counters["peak_mb"] = peak;
  const bool held = peak <= floor + allowance_mb;
  summarise({fmt::format("peak resident memory, {}", what), fmt::format("{:.0f} MB", peak),
             fmt::format("{:.0f} MB", floor), fmt::format("floor + {:.0f} MB", allowance_mb), held});
}

BENCHMARK_CAPTURE(long_answer, long, "an answer of 200 MB", std::uint64_t{200} << 20, false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(long_answer, bomb, "1 MB of gzip that inflates to 1 GiB", std::uint64_t{1} << 30, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

/// What the office may answer that no record holds: one value of a gigabyte in a pull's record, read as it arrives, or
/// an answer to every call of nothing but the smallest values up to its bound. The program's whole budget holds.
void hostile_answer(benchmark::State& state, const char* what, const char* target, zr_test::Fault fault, bool pull) {
  BackOffice office;
  const auto api = client_of(office);
  double floor = 0, peak = 0;
  for (auto _ : state) {
    office.fault(target, fault);
    reset_peak();
    floor = resident_mb("VmRSS:");
    bool annotated = false;
    const bool refused = pull ? !zr_api::orders_sync_pull_streamed(
                                    api, {{"products"}, {}},
                                    [](std::size_t, const zr_base::Json&, zr_base::Json, zr_api::PulledPart) {
                                      return zr_base::Result<>();
                                    },
                                    annotated)
                              : !zr_api::core_account(api);
    peak = resident_mb("VmHWM:");
    if (!refused) state.SkipWithError("the answer was taken");
  }
  state.counters["floor_mb"] = floor;
  state.counters["peak_mb"] = peak;
  summarise({fmt::format("peak resident memory, {}", what), fmt::format("{:.0f} MB", peak),
             fmt::format("{:.0f} MB", floor), "150 MB", peak <= 150});
}

const std::string pulled_record =
    R"([{"result":{"data":{"json":{"deltas":[{"resource":"products","cursor":"c","scope":"s","records":[{"descricao":")";

BENCHMARK_CAPTURE(hostile_answer, value, "a pull's record of a 4 GB text", "orders.syncPull",
                  {.status = 200,
                   .flood_bytes = std::uint64_t{4} << 30,
                   .flood_gzip = true,
                   .flood_before = pulled_record,
                   .flood_piece = "a"},
                  true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(hostile_answer, zeros, "an answer at its bound of zeros", "core.account",
                  {.status = 200,
                   .flood_bytes = zr_api::most_answer_bytes,
                   .flood_before = "[",
                   .flood_piece = "0,",
                   .flood_after = "0]"},
                  false)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
