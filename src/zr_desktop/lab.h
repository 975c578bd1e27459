#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace zr_desktop::lab {

/// A scripted run that signs in, visits the screens and scrolls the orders.
struct PerfTour {
  /// Stands in for the user's folders.
  std::filesystem::path folder;
  std::string email;
  std::string password;
  /// It also places an order.
  bool order = false;
};

/// From ZR_PERF_TOUR, ZR_PERF_EMAIL, ZR_PERF_PASSWORD and ZR_PERF_ORDER.
std::optional<PerfTour> tour_from_env();

}  // namespace zr_desktop::lab
