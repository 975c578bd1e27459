/*
 * Ties the stock alerts to the notices, and gives the shell its way to the notice panel, the bell
 * and the timers. A message for the stock alerts updates them first, then passes their lines on to
 * the notices and asks for the new ones to be told to the user.
 */
#include "zr_desktop/app/section_states.h"

namespace zr_desktop::app::sections {
namespace {

namespace notices = screens::notices;
namespace stock_alerts = screens::stock_alerts;

Send<notices::Message> to_notices(const Send<SectionMessage>& send) {
  return send_to<&Sections::notices, notices::Message>(send);
}

// The same news goes two ways: into the notices' own state, and as an `ask::Notify` for the shell.
// Without news that ask is empty, and the shell shows nothing for it.
Outcome hand_over_stock_lines(Sections& sections, const Env& env) {
  const auto& alerts = sections.stock_alerts;
  ask::Notify told;
  for (const auto& line : alerts.news) told.notices.push_back(notices::notice_text(env.t, line));
  return lift<&Sections::notices>(
             update(sections.notices, notices::LinesChanged{alerts.marks.lines, alerts.news}, env)) +
         std::move(told);
}

}  // namespace

SectionMessage Route<&Sections::stock_alerts>::operator()(stock_alerts::Message message) const {
  return {[message = std::move(message)](Sections& sections, const Env& env) mutable {
    // Finished in a statement of its own, because the hand-over reads the lines and news this
    // update leaves behind.
    Outcome outcome = lift<&Sections::stock_alerts>(update(sections.stock_alerts, std::move(message), env));
    return std::move(outcome) + hand_over_stock_lines(sections, env);
  }};
}

// No value means that the panel was not open, and `on_key` goes on to the next thing Back can
// close.
std::optional<Outcome> close_notice_panel(Sections& sections, const Env& env) {
  if (!sections.notices.panel_open) return std::nullopt;
  return lift<&Sections::notices>(update(sections.notices, notices::PanelShown{false}, env));
}

std::vector<zr_gui::Subscriptions::Timer> timers(const Send<SectionMessage>& send) {
  return {{"announcements", notices::refresh_period, to_notices(send)(notices::Refresh{})},
          {"stock-alerts", stock_alerts::pull_interval,
           send_to<&Sections::stock_alerts, stock_alerts::Message>(send)(stock_alerts::Tick{})}};
}

Element notifications_button(const Sections& sections, const ViewContext& ctx, const Send<SectionMessage>& send) {
  return notices::notifications_button(sections.notices, ctx, to_notices(send));
}

Element notice_panel(const Sections& sections, const ViewContext& ctx, const Send<SectionMessage>& send) {
  return notices::panel_view(sections.notices, ctx, to_notices(send));
}

}  // namespace zr_desktop::app::sections
