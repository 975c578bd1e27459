#include "zr_desktop/app/section_states.h"
#include "zr_desktop/screens/dashboard/update.h"
#include "zr_desktop/screens/dashboard/view.h"
#include "zr_desktop/screens/reports/update.h"
#include "zr_desktop/screens/reports/view.h"

namespace zr_desktop::app::sections {

Started start([[maybe_unused]] const Env& env,
              [[maybe_unused]] const std::optional<zr_session::paths::Folders>& folders) {
  Started started{std::make_shared<Sections>()};
  return started;
}

void close_all(Sections& sections) {
  screens::dashboard::close_all(sections.dashboard);
  sections.reports.filters.panel.reset();
}

Outcome enter(Sections& sections, Section section, const Env& env) {
  switch (section) {
    case Section::Dashboard: return lift<&Sections::dashboard>(screens::dashboard::enter(sections.dashboard, env));
    case Section::Reports: return lift<&Sections::reports>(screens::reports::enter(sections.reports, env));
    default: return {};
  }
}

Outcome open([[maybe_unused]] Sections& sections, const Command& command, [[maybe_unused]] const Env& env) {
  return match(command, [](const auto&) { return Outcome{}; });
}

Outcome refresh(Sections& sections, Section section, const Env& env) {
  switch (section) {
    case Section::Dashboard: return lift<&Sections::dashboard>(screens::dashboard::load(sections.dashboard, env));
    case Section::Reports: return lift<&Sections::reports>(screens::reports::load(sections.reports, env));
    default: return {};
  }
}

bool is_ready(const Sections& sections, Section section) {
  switch (section) {
    case Section::Dashboard: return sections.dashboard.overview.value.has_value();
    case Section::Reports: return sections.reports.table.value.has_value();
    default: return true;
  }
}

Element view(const Sections& sections, Section section, const ViewContext& ctx, const Send<SectionMessage>& send) {
  switch (section) {
    case Section::Dashboard:
      return screens::dashboard::view(sections.dashboard, ctx,
                                      send_to<&Sections::dashboard, screens::dashboard::Message>(send));
    case Section::Reports:
      return screens::reports::view(sections.reports, ctx,
                                    send_to<&Sections::reports, screens::reports::Message>(send));
    default: return {};
  }
}

}  // namespace zr_desktop::app::sections
