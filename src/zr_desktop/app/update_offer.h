#pragma once

#include "zr_desktop/screens/screen.h"
#include "zr_desktop/updater.h"

/// Offering a newer version, and fetching it when the user agrees.
namespace zr_desktop::app::update_offer {

enum class Stage { Idle, Available, Open, Downloading };

struct UpdateState {
  /// What releases must be signed with.
  std::string key;
  Stage stage = Stage::Idle;
  updater::Release release;
  /// Shown in the open dialog.
  std::optional<updater::UpdateFailure> failure;
};

struct Check {};
struct Checked {
  std::optional<updater::Release> release;
};
struct Open {};
struct Close {};
struct Download {};
struct Downloaded {
  updater::Installer installer;
};
using Message = std::variant<Check, Checked, Open, Close, Download, Downloaded>;

struct Updated {
  OutcomeOf<Message> outcome;
  /// The program must end, so that the installer can replace it.
  bool installing = false;
};

Updated update(UpdateState& state, Message message, const zr_api::ApiClient& api, const Translations& t);
/// `brief` shows the offer by its mark alone, for a bar too narrow for its words; it is still named by them.
Element update_button(const UpdateState& state, const ViewContext& ctx, const Send<Message>& send, bool brief = false);
Element update_dialog(const UpdateState& state, const ViewContext& ctx, const Send<Message>& send);

}  // namespace zr_desktop::app::update_offer
