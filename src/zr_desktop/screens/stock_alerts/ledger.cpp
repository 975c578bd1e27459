/*
 * Merges pulled changes into the held alerts and works out which of them still need a notice.
 * `apply_pull` applies the deltas, drops what is too old and leaves new groups in `untold`;
 * `tell_when_named` later turns these into lines and moves the told mark. Between the two calls
 * the caller must start the lookups for `untold_codes`, or the notices would show codes instead of
 * names.
 */
#include "zr_desktop/screens/stock_alerts/ledger.h"

#include <map>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "zr_base/log.h"
#include "zr_base/record.h"
#include "zr_core/stock_alerts.h"
#include "zr_desktop/drafts_lane.h"
#include "zr_session/json_file.h"

namespace zr_desktop::screens::stock_alerts {
namespace {

namespace clock = zr_base::clock;

constexpr auto log_target = "zr_desktop::stock_alerts";
constexpr Millis one_day = 86'400'000;
constexpr Millis kept_for = 30 * one_day;

std::optional<zr_api::StockAlert> read_alert(const zr_base::FreeJson& record) {
  auto alert = zr_base::from_json<zr_api::StockAlert>(zr_base::Json(*record));
  if (alert) return std::move(*alert);
  zr_base::log::warn(log_target, "a stock alert did not read", {{"error", alert.error()}});
  return std::nullopt;
}

/// One whose time does not read counts as ancient, and so goes with the old ones.
Alert dated(zr_api::StockAlert alert) {
  // Read before the alert is moved into the result.
  const Millis at = clock::parse_timestamp(alert.detected_at).value_or(0);
  return {std::move(alert), at, clock::to_local(at).date};
}

void apply_delta(StockAlerts& state, const zr_api::PullDelta& delta) {
  auto& alerts = state.alerts;
  // exchange stores the new scope and returns the old one. When they differ, the held alerts
  // belong to another scope and none may stay.
  if (std::exchange(state.scope, delta.scope) != delta.scope) alerts.clear();
  const std::unordered_set<std::string_view> deleted(delta.deleted.begin(), delta.deleted.end());
  std::erase_if(alerts, [&](const Alert& alert) { return deleted.contains(alert.id); });

  std::unordered_map<std::string, std::size_t> places;
  // Indexed after the erasing, which shifts places. From here on alerts are only replaced or
  // appended, so the places hold.
  for (std::size_t place = 0; place < alerts.size(); ++place) places[alerts[place].id] = place;
  for (const auto& record : delta.records) {
    auto alert = read_alert(record);
    if (!alert) continue;
    // With three alerts held, a new id gets place 3 and is appended there. A known id, even one
    // from earlier in this delta, is replaced where it stands and keeps its order of arrival.
    const auto [place, is_new] = places.try_emplace(alert->id, alerts.size());
    (is_new ? alerts.emplace_back() : alerts[place->second]) = dated(std::move(*alert));
  }
  state.cursor = delta.cursor;
}

void forget_before(StockAlerts& state, Millis cutoff) {
  std::erase_if(state.alerts, [&](const Alert& alert) { return alert.at < cutoff; });
  // Alerts go by the exact time, lines by the day: a line of the cutoff's own day stays.
  const Date first_day = clock::to_local(cutoff).date;
  std::erase_if(state.marks.lines, [&](const auto& line) { return clock::parse_date(line.day) < first_day; });
}

/// Written in the drafts' lane, after what was queued there before: the window never waits for the disk.
Outcome mark_told(StockAlerts& state, Millis up_to) {
  state.marks.told_up_to = clock::iso_timestamp(up_to);
  // Without a path the mark lasts only as long as the state.
  if (!state.marks_path) return {};
  // The task owns copies of the path and the marks, so later changes of the state do not reach a
  // write that is still queued.
  return zr_gui::in_lane(drafts_lane, [path = *state.marks_path, marks = state.marks] {
    if (const auto saved = zr_session::json_file::save_stock_alert_marks(path, marks); !saved)
      zr_base::log::warn(log_target, "the stock alerts' marks were not kept", {{"error", saved.error()}});
  });
}

template <class Wanted>
std::vector<const Alert*> newest_first(const StockAlerts& state, Wanted wanted) {
  std::vector<const Alert*> found;
  for (const auto& alert : state.alerts)
    if (wanted(alert)) found.push_back(&alert);
  std::ranges::stable_sort(found, std::greater(), &Alert::at);
  return found;
}

std::vector<const Alert*> members_of(const StockAlerts& state, Group group) {
  return newest_first(state, [&](const Alert& alert) { return Group{alert.day, alert.kind} == group; });
}

Outcome find_untold(StockAlerts& state, Millis now) {
  const auto told_up_to = clock::parse_timestamp(state.marks.told_up_to.value_or(""));
  // Any time compares greater than an empty optional, so without a readable mark this holds all
  // the alerts.
  const auto later = newest_first(state, [&](const Alert& alert) { return alert.at > told_up_to; });
  // The first time, nothing is told: the mark is set at the latest alert, or at now if there is
  // none.
  if (!told_up_to) return mark_told(state, later.empty() ? now : later.front()->at);
  if (later.empty()) return {};

  // Each group in the order its first alert is listed, then the one with the latest alert first.
  std::map<Group, Millis> latest;
  std::vector<Group> groups;
  for (const auto& alert : state.alerts) {
    // Alerts more than a day old make no group: one from 25 hours ago is 90,000,000 ms old, over
    // the 86,400,000 allowed.
    if (alert.at <= *told_up_to || now - alert.at > one_day) continue;
    const auto [group, is_new] = latest.try_emplace({alert.day, alert.kind}, alert.at);
    if (is_new) groups.push_back(group->first);
    group->second = std::max(group->second, alert.at);
  }
  std::ranges::stable_sort(groups, [&](Group a, Group b) { return zr_core::stock_alerts::by_lookup(latest, a, b); });
  // The mark will pass the skipped alerts too, as `newest` covers them; the groups may even be
  // empty. A set still waiting for names can be replaced, because its alerts lie after the unmoved
  // mark and are found again.
  state.untold = Untold{std::move(groups), later.front()->at};
  return {};
}

/// None when the group's alerts were withdrawn while their names were looked up.
std::optional<zr_session::StockLine> line_of(const StockAlerts& state, Group group) {
  // Takes the alerts of the group that were told before as well, so a later notice for the same
  // day and kind names them all.
  const auto members = members_of(state, group);
  if (members.empty()) return std::nullopt;
  zr_session::StockLine line{.kind = std::string(zr_base::enum_name(group.kind)),
                             .day = clock::iso_date(group.day),
                             .at = clock::iso_timestamp(members.front()->at)};
  // A product with several alerts in the group is named once, at the place of its latest.
  std::unordered_set<std::int64_t> named;
  for (const Alert* alert : members)
    if (named.insert(alert->codigo_produto).second) line.names.push_back(state.product_name(alert->codigo_produto));
  return line;
}

}  // namespace

Outcome apply_pull(StockAlerts& state, const zr_api::PullAnswer& answer, Millis now) {
  for (const auto& delta : answer.deltas)
    if (delta.resource == resource_name) apply_delta(state, delta);
  // Set even when no delta came, so that the screen can tell an empty list from one still loading.
  state.loaded = true;
  forget_before(state, now - kept_for);
  return find_untold(state, now);
}

// A code can come back more than once; `look_up` skips the repeats.
std::vector<std::int64_t> untold_codes(const StockAlerts& state) {
  std::vector<std::int64_t> codes;
  if (state.untold)
    for (const Group group : state.untold->groups)
      for (const Alert* alert : members_of(state, group)) codes.push_back(alert->codigo_produto);
  return codes;
}

Outcome tell_when_named(StockAlerts& state) {
  const auto is_asked = [&](std::int64_t code) { return state.asking.contains(code); };
  if (!state.untold || std::ranges::any_of(untold_codes(state), is_asked)) return {};
  // Taken out of the state first, so the same groups are not told again by the next call.
  const Untold untold = *std::exchange(state.untold, std::nullopt);
  for (const Group group : untold.groups)
    if (const auto line = line_of(state, group)) {
      state.marks.put_line(*line);
      state.news.push_back(*line);
    }
  return mark_told(state, untold.newest);
}

}  // namespace zr_desktop::screens::stock_alerts
