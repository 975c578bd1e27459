#include "zr_desktop/app/section_states.h"

namespace zr_desktop::app::sections {

Started start([[maybe_unused]] const Env& env,
              [[maybe_unused]] const std::optional<zr_session::paths::Folders>& folders) {
  Started started{std::make_shared<Sections>()};
  return started;
}

void close_all([[maybe_unused]] Sections& sections) {}

Outcome enter([[maybe_unused]] Sections& sections, Section section, [[maybe_unused]] const Env& env) {
  switch (section) {
    default: return {};
  }
}

Outcome open([[maybe_unused]] Sections& sections, const Command& command, [[maybe_unused]] const Env& env) {
  return match(command, [](const auto&) { return Outcome{}; });
}

Outcome refresh([[maybe_unused]] Sections& sections, Section section, [[maybe_unused]] const Env& env) {
  switch (section) {
    default: return {};
  }
}

bool is_ready([[maybe_unused]] const Sections& sections, Section section) {
  switch (section) {
    default: return true;
  }
}

Element view([[maybe_unused]] const Sections& sections, Section section, [[maybe_unused]] const ViewContext& ctx,
             [[maybe_unused]] const Send<SectionMessage>& send) {
  switch (section) {
    default: return {};
  }
}

}  // namespace zr_desktop::app::sections
