#include "zr_desktop/app/section_states.h"

namespace zr_desktop::app::sections {

bool close_notice_panel(Sections&) { return false; }
std::vector<zr_gui::Subscriptions::Timer> timers(const Send<SectionMessage>&) { return {}; }
Element notifications_button(const Sections&, const ViewContext&, const Send<SectionMessage>&) { return {}; }
Element notice_panel(const Sections&, const ViewContext&, const Send<SectionMessage>&) { return {}; }

}  // namespace zr_desktop::app::sections
