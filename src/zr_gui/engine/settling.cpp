/*
 * Restarts the hold of words that changed in shown(), hands over those that outlasted it in due(),
 * and gives the wait until then in next().
 */
#include "zr_gui/engine/settling.h"

#include <algorithm>

namespace zr_gui::engine {

void Settling::shown(const std::unordered_map<Identity, std::string>& words, Instant at) {
  std::erase_if(all_, [&](const auto& entry) { return !words.contains(entry.first); });
  for (const auto& [identity, now] : words) {
    auto [entry, is_new] = all_.try_emplace(identity, Words{now, at, now});
    // The hold restarts but what was said stays, so a count going 3, 4, 3 within it says nothing.
    if (!is_new && entry->second.shown != now) entry->second = {now, at, std::move(entry->second.said)};
  }
}

std::vector<std::pair<Identity, std::string>> Settling::due(Instant at) {
  std::vector<std::pair<Identity, std::string>> said;
  for (auto& [identity, words] : all_)
    if (words.shown != words.said && at - words.since >= holds) {
      words.said = words.shown;
      // Emptied words are marked as said, so the same words coming back are said again.
      if (!words.shown.empty()) said.emplace_back(identity, words.shown);
    }
  return said;
}

std::optional<Duration> Settling::next(Instant at) const {
  std::optional<Duration> soonest;
  for (const auto& [identity, words] : all_)
    if (words.shown != words.said) {
      // Rounded up, or the wait could end before due() finds the hold over.
      const auto left = std::max(Duration::zero(), std::chrono::ceil<Duration>(holds - (at - words.since)));
      soonest = std::min(soonest.value_or(left), left);
    }
  return soonest;
}

}  // namespace zr_gui::engine
