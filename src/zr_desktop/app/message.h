#pragma once

#include "zr_desktop/app/state.h"
#include "zr_desktop/instance.h"
#include "zr_offline/store.h"
#include "zr_ui/components/window_frame.h"

namespace zr_desktop::app {

/// The first six are the sections, in their order.
enum class Shortcut { Dashboard, Customers, Products, Orders, Reports, Settings, NewOrder, FocusSearch, Refresh, Back };

// What only a signed-in window acts on.
struct ForSection {
  Token sign_in;
  sections::SectionMessage message;
};
struct AccountLoaded : Reply<zr_api::AccountProfile> {};
struct NavDrawer {
  bool open;
};
struct SyncNow {};
/// The store did not open, or takes no writes, for a reason other than damage: it is tried again.
struct RetryStore {};
struct PassDone {
  Token token;
  zr_offline::SyncReport report;
};
using SignedInMessage =
    std::variant<ForSection, AccountLoaded, NavDrawer, SyncNow, PassDone, Shortcut, zr_gui::FileDrag, RetryStore>;

// What the system tells of the window.
struct SystemTheme {
  bool is_dark;
};
struct WindowFocused {
  bool focused;
};
struct ShowWindow {};
struct Quit {};
using SystemMessage =
    std::variant<SystemTheme, WindowFocused, ShowWindow, Quit, zr_gui::Renderer, instance::InstanceMessage>;

struct TourTick {};
struct Frame {
  zr_gui::Instant drawn_at;
};
struct MonitoringLoaded {
  std::optional<zr_api::MonitoringConfig> config;
};
struct ToastExpired {
  Token token;
};
struct ToastClosed {
  Token token;
};
struct ImageSaved {
  SaveResult result;
};
/// The preferences changed before the first frame, and are kept once it is drawn.
struct KeepPreferences {};
/// Whether the system has a tray is asked once the first frame is drawn: the asking waits for the system's message bus.
struct AskTray {};
/// What the secret store keeps of the last sign-in, read at start-up while the window showed its frame.
struct SessionRead {
  std::optional<zr_api::Session> session;
};
/// The secret store has made a change to the kept session, or failed to.
struct SessionChanged {
  Token change;
  /// Or forgotten.
  bool kept;
  zr_session::vault::VaultResult<> result;
};
/// The signed-in user's store has opened, or failed to.
struct StoreOpened {
  Token sign_in;
  std::shared_ptr<zr_offline::UserStore> store;
  std::uint64_t pending = 0;
  std::optional<zr_offline::StoreSetAside> set_aside = std::nullopt;
  /// The disk had no room to keep for when it fills up.
  bool disk_nearly_full = false;
  /// Why the store cannot be used, or only read, when that is no damage.
  std::optional<zr_offline::StoreRefused> refused = std::nullopt;
  /// Opened again after it was refused, once the window's sections were up.
  bool retried = false;
};

/// The check of the whole store has ended. A damaged store was replaced, and then `set_aside` tells how.
struct StoreChecked {
  Token sign_in;
  std::optional<zr_offline::StoreSetAside> set_aside;
  std::optional<std::uint64_t> pending;
};

/// The shell's own controls ask for things as the screens do.
using Message =
    std::variant<SignedInMessage, SystemMessage, Ask, screens::auth::Message, update_offer::Message,
                 zr_ui::components::WindowMessage, ImageLoaded, MonitoringLoaded, ToastExpired, ToastClosed, ImageSaved,
                 TourTick, Frame, SessionRead, StoreOpened, KeepPreferences, AskTray, StoreChecked, SessionChanged>;
using AppTask = Task<Message>;

}  // namespace zr_desktop::app
