#include "zr_desktop/app/section_states.h"

namespace zr_desktop::app::sections {
namespace {

namespace notices = screens::notices;

Send<notices::Message> to_notices(const Send<SectionMessage>& send) {
  return send_to<&Sections::notices, notices::Message>(send);
}

}  // namespace

bool close_notice_panel(Sections& sections) {
  const bool was_open = sections.notices.panel_open;
  sections.notices.close_panel();
  return was_open;
}

std::vector<zr_gui::Subscriptions::Timer> timers(const Send<SectionMessage>& send) {
  return {{"announcements", notices::refresh_period, to_notices(send)(notices::Refresh{})}};
}

Element notifications_button(const Sections& sections, const ViewContext& ctx, const Send<SectionMessage>& send) {
  return notices::notifications_button(sections.notices, ctx, to_notices(send));
}

Element notice_panel(const Sections& sections, const ViewContext& ctx, const Send<SectionMessage>& send) {
  return notices::panel_view(sections.notices, ctx, to_notices(send));
}

}  // namespace zr_desktop::app::sections
