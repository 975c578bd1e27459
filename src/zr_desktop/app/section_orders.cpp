#include "zr_desktop/app/section_states.h"

namespace zr_desktop::app::sections {

bool holds_back(Sections&, const Command&) { return false; }
bool is_inside_order(const Sections&) { return false; }
bool has_ready_form(const Sections&) { return false; }
Outcome new_order(Sections&, const Env&) { return {}; }
Outcome import_sheet(Sections&, const std::filesystem::path&, const Env&) { return {}; }
Outcome after_sync(Sections&, const offline::SyncReport&, const Env&) { return {}; }
Outcome after_queued(Sections&, const Env&) { return {}; }
std::function<void(const zr_gui::KeyPress&)> calculator_keys(const Sections&, const Send<SectionMessage>&) {
  return {};
}
std::optional<TourAction> next_order_action(const Sections&) { return {}; }
std::string shown_order_status(const Sections&) { return {}; }
Outcome discard_shown_order(Sections&, const Env&) { return {}; }
std::size_t order_row_count(const Sections&) { return 0; }
Element recovery_dialog(const Sections&, const ViewContext&, const Send<SectionMessage>&) { return {}; }

}  // namespace zr_desktop::app::sections
