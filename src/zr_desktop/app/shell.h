#pragma once

#include "zr_desktop/app/message.h"

/// What the shell's files ask of one another.
namespace zr_desktop::app {

inline constexpr auto log_target = "zr_desktop::app";

// dispatch.cpp
AppTask dispatch(App& app, Message message);

// asks.cpp
AppTask grant(App& app, Ask asked);
AppTask grant_all(App& app, std::vector<Ask> asks);
/// Runs a screen's task and does what it asks.
AppTask follow(App& app, sections::Outcome outcome);
AppTask show_toast(App& app, std::string text, bool is_error = false);
/// Until the user closes it; another such toast takes its place.
void show_lasting_toast(App& app, std::string text);
void keep_preferences(App& app);
/// Once the first frame is drawn, which a write to the disk would hold up, or when the window closes before.
AppTask keep_preferences_soon(App& app);
bool set_start_with_windows(bool on);

template <class Child>
AppTask follow(App& app, OutcomeOf<Child> outcome) {
  return std::move(outcome.task).template map<Message>() + grant_all(app, std::move(outcome.asks));
}

// session.cpp
/// `kept`: the session was read from the vault, and so needs no keeping.
AppTask signed_in(App& app, zr_api::Session session, bool kept = false);
/// While `App::reading_session`: the window shows its frame until the secret store answers, and then the page of
/// whoever it names.
zr_gui::Subscriptions::Stream kept_session_answer(KeptSession kept, Send<Message> send);
AppTask session_read(App& app, SessionRead read);
/// Until the secret store answers, what would act on the sign-in or on a user's page waits for it.
bool waits_for_the_session(const App& app, const Message& message);
AppTask store_opened(App& app, StoreOpened opened);
AppTask store_checked(App& app, StoreChecked checked);
/// Opens again a store that was refused, or asks again whether it takes writes.
AppTask retry_store(App& app);
/// A store that took writes at the start takes none now, as a pass found: it is told, and tried again as at a start.
void store_refused_meanwhile(App& app, std::string error);
/// While the store opens, what a signed-in user does waits for it.
bool waits_for_the_store(const App& app, const Message& message);
/// `ended_at_office` when the office no longer takes the session, which the sign-in then says.
AppTask sign_out(App& app, bool ended_at_office = false);
/// What the secret store answered to the keeping or the forgetting of the session.
AppTask session_changed(App& app, SessionChanged changed);
AppTask signed_out_update(App& app, screens::auth::Message message);
AppTask focus_login(const App& app);
AppTask load_account(App& app);
AppTask take_account(App& app, AccountLoaded loaded);

// navigation.cpp; all need a signed-in user.
/// Past the order form's leave guard.
AppTask navigate(App& app, Section section);
AppTask run_command(App& app, const Command& command);
std::optional<Shortcut> shortcut_for_key(const zr_gui::KeyPress& press);
AppTask on_key(App& app, Shortcut shortcut);
AppTask on_file_drag(App& app, const zr_gui::FileDrag& drag);

// sync.cpp; all need a signed-in user.
AppTask start_sync_pass(App& app);
AppTask finish_sync_pass(App& app, PassDone done);
AppTask offline_queued(App& app);
/// A pass, when the server answered a call since the last one ended, while something waits for it or it seemed away;
/// none for half a minute after two passes in a row delivered nothing, the second started by an answer.
AppTask sync_when_answered(App& app);

// window.cpp
AppTask window_update(App& app, zr_ui::components::WindowMessage message);
AppTask system_update(App& app, SystemMessage message);
AppTask quit();

// tour.cpp
AppTask tour_tick(App& app);
AppTask tour_frame(App& app, zr_gui::Instant drawn_at);
/// After every message: places the order, and moves on when a step has ended.
AppTask drive_tour(App& app);
bool is_screen_ready(const App& app);

// view.cpp, page_layout.cpp
Element window_view(const App& app, const Send<Message>& send);
Element page_layout(const App& app, float width, const Send<Message>& send);
/// The navigation's item for the section, in the sidebar or the menu, whichever shows.
std::string nav_item_id(Section section);
Send<sections::SectionMessage> send_to_sections(const App& app, const Send<Message>& send);

}  // namespace zr_desktop::app
