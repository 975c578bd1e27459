#pragma once

#include "zr_desktop/screens/screen.h"
#include "zr_gui/program.h"
#include "zr_offline/sync.h"
#include "zr_session/paths.h"

/// The shell's one border with the signed-in screens. Their types stay behind it, so that a change to a screen does
/// not rebuild the shell.
namespace zr_desktop::app::sections {

struct Sections;

/// A screen's message, bound to the update of the screen that it is for.
struct SectionMessage {
  std::function<OutcomeOf<SectionMessage>(Sections&, const Env&)> deliver;
};

using Outcome = OutcomeOf<SectionMessage>;

struct Started {
  std::shared_ptr<Sections> sections;
  /// What is loaded at sign-in, whichever section is shown.
  Outcome outcome;
};

Started start(const Env& env, const std::optional<zr_session::paths::Folders>& folders);
/// What starting does with a store, once one that would not open at the start opens.
Outcome store_opened(Sections& sections, const Env& env);
/// Each in its first state, loading nothing: what shows until they start.
std::shared_ptr<Sections> not_started();

struct HeldBack {
  bool held = false;
  /// What is done first when the user goes, before the section changes.
  Outcome going;
};
/// Whether the order form holds the command back. It asks for it again if the user chooses to leave.
HeldBack holds_back(Sections& sections, const Command& command, const Env& env);
/// Whether a registration in progress asks first; leaving it then signs the user out.
bool holds_back_sign_out(Sections& sections);
/// Whether a registration in progress asks first; leaving it then ends the program.
bool holds_back_quit(Sections& sections);
/// Closes whatever is open inside the sections: each screen closes its own.
Outcome close_all(Sections& sections, const Env& env);
/// The city search or the leave question of the customer form, the e-mail dialog of an order or the zoomed picture
/// of a product, which Escape closes before it goes back. Empty when none was open.
std::optional<Outcome> close_dialog(Sections& sections, const Env& env);
/// Loads what the section needs, unless it is fresh.
Outcome enter(Sections& sections, Section section, const Env& env);
/// Opens what the command names, once its section has been entered.
Outcome open(Sections& sections, const Command& command, const Env& env);
Outcome refresh(Sections& sections, Section section, const Env& env);
/// Whether the section shows its first data.
bool is_ready(const Sections& sections, Section section);

// Orders.
/// Whether a detail, the form or the duplicate picker stands in the place of the list.
bool is_inside_order(const Sections& sections);
bool has_ready_form(const Sections& sections);
/// Where Escape leads once nothing is left to close: the section's list, or what an order's page was opened from.
Command back_command(const Sections& sections, Section section);
Outcome new_order(Sections& sections, const Env& env);
Outcome import_sheet(Sections& sections, const std::filesystem::path& file, const Env& env);
Outcome after_sync(Sections& sections, const zr_offline::SyncReport& report, const Env& env);
Outcome after_queued(Sections& sections, const Env& env);
/// Empty unless the calculator is open, which then takes every key.
std::function<void(const zr_gui::KeyPress&)> calculator_keys(const Sections& sections,
                                                             const Send<SectionMessage>& send);

// The performance tour.
struct TourAction {
  SectionMessage message;
  bool sends_the_order;
};
std::optional<TourAction> next_order_action(const Sections& sections);
/// Empty unless an order's detail is shown.
std::string shown_order_status(const Sections& sections);
Outcome discard_shown_order(Sections& sections, const Env& env);
std::size_t order_row_count(const Sections& sections);

// Notices.
/// None when it was not open; closing gives the focus back to the button that opens it.
std::optional<Outcome> close_notice_panel(Sections& sections, const Env& env);
std::vector<zr_gui::Subscriptions::Timer> timers(const Send<SectionMessage>& send);

Element view(const Sections& sections, Section section, const ViewContext& ctx, const Send<SectionMessage>& send);
Element notifications_button(const Sections& sections, const ViewContext& ctx, const Send<SectionMessage>& send);
// Nothing unless they are open.
Element recovery_dialog(const Sections& sections, const ViewContext& ctx, const Send<SectionMessage>& send);
Element notice_panel(const Sections& sections, const ViewContext& ctx, const Send<SectionMessage>& send);

}  // namespace zr_desktop::app::sections
