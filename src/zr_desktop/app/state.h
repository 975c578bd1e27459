#pragma once

#include <future>

#include "zr_desktop/app/sections.h"
#include "zr_desktop/app/update_offer.h"
#include "zr_desktop/lab.h"
#include "zr_desktop/screens/auth/state.h"
#include "zr_offline/store.h"
#include "zr_platform/instance_channel.h"
#include "zr_session/session_keeper.h"

namespace zr_desktop::app {

/// The kept session as the secret store gives it, once it has answered.
using KeptSession = std::shared_future<std::optional<zr_api::Session>>;

/// What start-up hands over.
struct StartFlags {
  zr_api::ApiClient client;
  std::shared_ptr<zr_session::vault::Vault> vault;
  std::optional<zr_session::paths::Folders> folders;
  zr_session::Preferences preferences;
  zr_api::MonitoringConfig monitoring;
  std::optional<zr_api::Session> session;
  std::optional<std::string> invite;
  std::optional<lab::PerfTour> tour;
  std::string release_key;
  /// The tray, start with the system, notifications and the instance channel.
  bool desktop_integration = false;
  /// Taken before the window was made, for the instance channel's listener.
  std::shared_ptr<zr_platform::ChannelClaim> channel;
  bool start_hidden = false;
};

struct OfflineState {
  /// Orders and registrations in the outbox.
  std::uint64_t pending = 0;
  bool unreachable = false;
  Request pass;
  /// Something was queued while the pass ran, and so may be missing from its count.
  bool queued_meanwhile = false;
  /// The number of calls that the server had answered when the last pass ended.
  std::uint64_t answered_by_then = 0;
  /// The running pass was started by an answer to another call.
  bool started_by_answer = false;
  /// The last pass left something waiting and sent nothing.
  bool last_pass_undelivered = false;
  /// Until then, answers start no pass: the last one that an answer started delivered nothing, nor did the one before.
  std::optional<zr_gui::Instant> answers_start_none_until;
};

struct SignedIn {
  /// Every message of the sections carries it, so that none outlives this sign-in.
  Token token = zr_gui::new_token();
  zr_api::AuthUser user;
  Backend backend;
  Loadable<zr_api::AccountProfile> account;
  std::vector<zr_core::Branch> branches;
  OfflineState offline;
  Section section = Section::Dashboard;
  bool drawer_open = false;
  std::shared_ptr<sections::Sections> sections;
  /// The store is being opened. Until it is, the window shows its sections as they start, and what the user does
  /// waits: a load started now could not fall back on the store.
  bool opening = false;
  /// The store did not open, or takes no writes, for a reason other than damage; and the news of it that stays.
  std::optional<zr_offline::StoreRefused> store_refused;
  std::optional<Token> refusal_told;
  /// The words of it in that news, which a later try takes out of it, leaving the rest.
  std::string refusal_said;
  bool retrying_store = false;
};

struct Toast {
  std::string text;
  bool is_error;
  Token token;
};

enum class TourStep { SignIn, Navigate, ExpectOrders, NewOrder, WaitHeld, Discard };

struct TourRun {
  lab::PerfTour settings;
  /// Started, and its end not seen yet.
  std::optional<TourStep> pending;
  std::size_t next_step = 0;
  /// While the orders list is being scrolled.
  std::optional<int> scrolls_left;
};

struct TitleDrag {
  /// Of the first move after the press.
  std::optional<zr_gui::Point> origin;
};

enum class DropHover { Nothing, Sheet, OtherFile };

struct App {
  /// Without a token.
  zr_api::ApiClient client;
  std::shared_ptr<zr_session::vault::Vault> vault;
  /// Keeps the session at a sign-in and forgets it at a sign-out, off the GUI thread, in their order.
  std::shared_ptr<zr_session::vault::SessionKeeper> session_keeper;
  /// The latest change to the kept session that was asked for: only its answer still tells of the session kept now.
  Token session_change = Token::None;
  std::optional<zr_session::paths::Folders> folders;
  zr_session::Preferences preferences;
  Translations t;
  std::string environment;
  Images images;
  update_offer::UpdateState update;
  std::optional<zr_gui::Picture> icon;
  bool desktop_integration;
  bool has_tray;
  std::optional<TourRun> tour;
  /// Changed and not yet written to their file.
  bool preferences_unkept = false;

  /// The secret store has not yet told who is signed in. Meanwhile the window shows its frame alone: a user who is
  /// signed in must not see the sign-in, nor anyone a page that may not be theirs.
  bool reading_session = false;
  /// Shown while there is no `signed_in` and the session is not being read.
  screens::auth::AuthScreens auth;
  std::optional<SignedIn> signed_in;
  std::optional<Toast> toast;
  /// News that a moment is too short for, such as a store that was set aside: it stays, under the passing toasts,
  /// until the user closes it.
  std::optional<Toast> lasting_toast;

  std::optional<TitleDrag> title_drag;
  DropHover drop_hover = DropHover::Nothing;
  bool maximized = false;
  bool focused = true;
  bool system_is_dark = false;

  bool is_dark() const {
    using zr_session::ThemePreference;
    return preferences.theme == ThemePreference::System ? system_is_dark : preferences.theme == ThemePreference::Dark;
  }

  // Only while signed in.
  Surroundings surroundings() const {
    return {t, preferences, signed_in->user, signed_in->account.value ? &*signed_in->account.value : nullptr,
            signed_in->branches};
  }
  Env env() const { return {surroundings(), signed_in->backend}; }
};

}  // namespace zr_desktop::app
