#pragma once

#include "zr_api/types/products.h"
#include "zr_desktop/screens/screen.h"

/// The account's data and the preferences of this computer.
namespace zr_desktop::screens::settings {

enum class SettingsPage { Account, General, Appearance, Language, Notifications, Shortcuts, Tray, About };

struct Select {
  std::optional<SettingsPage> page;
};
struct OptionsLoaded : Reply<zr_api::FilterOptions> {};

using Message = std::variant<Select, OptionsLoaded, ask::Prefer, ask::OpenLink>;
using Outcome = OutcomeOf<Message>;

struct SettingsScreen {
  /// For the price tables that sharing can use.
  Loadable<zr_api::FilterOptions> options;
  /// None shows the list alone in a narrow window, and the account in a wide one.
  std::optional<SettingsPage> page;
};

Outcome load(SettingsScreen& screen, const Env& env);
Outcome update(SettingsScreen& screen, Message message, const Env& env);

Element view(const SettingsScreen& screen, const ViewContext& ctx, const Send<Message>& send);
Element preferences_view(const SettingsScreen& screen, SettingsPage page, const ViewContext& ctx,
                         const Send<Message>& send);
Element account_view(const ViewContext& ctx, const Send<Message>& send);

/// The name, or the e-mail of a user without one.
std::string display_name(const zr_api::AuthUser& user);

}  // namespace zr_desktop::screens::settings
