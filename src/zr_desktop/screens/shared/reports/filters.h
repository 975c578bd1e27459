#pragma once

#include "zr_api/types/reports.h"
#include "zr_desktop/screens/screen.h"

/// The side sheet in which the filters of the reports and of the dashboard are edited.
namespace zr_desktop::screens::reports::filters {

using zr_api::ReportFilters;

struct ReportFilterPanel {
  ReportFilters filters;
  std::string from_text;
  std::string to_text;
};

struct Open {};
struct FromTyped {
  std::string text;
};
struct ToTyped {
  std::string text;
};
struct ToggleBranch {
  zr_core::Branch branch;
};
struct SetSeller {
  std::string scope;
};
struct Clear {};
struct Apply {};
struct Close {};

using Message = std::variant<Open, zr_api::ReportPeriod, FromTyped, ToTyped, zr_api::ReportOrigin, ToggleBranch,
                             SetSeller, Clear, Apply, Close>;

struct State {
  ReportFilters applied;
  /// The working copy, while the sheet is open.
  std::optional<ReportFilterPanel> panel;
};

/// Whether the filters were applied, changed or not: their owner then loads again.
bool update(State& state, Message message, zr_core::Language language);

Element open_button(const State& state, const ViewContext& ctx, const Send<Message>& send);
/// A layer for `overlay`; nothing while the sheet is closed.
Element view(const State& state, const ViewContext& ctx, const Send<Message>& send);

}  // namespace zr_desktop::screens::reports::filters
