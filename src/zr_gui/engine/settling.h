#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zr_gui/engine/layout.h"
#include "zr_gui/runtime.h"

namespace zr_gui::engine {

/// Words that follow the keys, as the count of a search or an order's total beneath the field being typed in: each is
/// said once it has held for a moment, and only when it says something new. Told at every key, a screen reader reads
/// the last of them as many times as it was told.
class Settling {
 public:
  static constexpr Duration holds{500};

  /// What each of them shows at this time; those that are not among them have gone.
  void shown(const std::unordered_map<Identity, std::string>& words, Instant at);
  /// Those that have held their words long enough and have not said them yet, which are now said.
  std::vector<std::pair<Identity, std::string>> due(Instant at);
  /// How long until the next of them is due.
  std::optional<Duration> next(Instant at) const;

 private:
  struct Words {
    std::string shown;
    Instant since;
    /// Said last, which the first words that it shows are taken to be: what comes with a page is no change.
    std::string said;
  };
  std::unordered_map<Identity, Words> all_;
};

}  // namespace zr_gui::engine
