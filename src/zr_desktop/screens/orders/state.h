#pragma once

#include <optional>
#include <string>
#include <variant>

#include "zr_desktop/screens/customer_picker/customer_picker.h"
#include "zr_desktop/screens/order_form/order_form.h"
#include "zr_desktop/screens/orders/detail.h"
#include "zr_desktop/screens/orders/list.h"

namespace zr_desktop::screens::orders {

/// An earlier order is being rebuilt at today's prices.
struct FormLoading {
  Request request;
  bool duplicating = false;
};

struct FormFailed {
  std::string title_key;
  std::string text_key;
};

/// What stands in the place of the list, if anything.
using SubScreen = std::variant<std::monostate, detail::DetailScreen, FormLoading, FormFailed, order_form::OrderForm>;

struct OrdersScreen {
  list::OrderList list;
  SubScreen sub_screen;
  /// Covers a detail while the customer of its duplicate is chosen.
  std::optional<customer_picker::CustomerPicker> duplicate_picker;
  /// Held back while the form asks whether to leave.
  std::optional<Command> pending_navigation;
  /// The order whose page was left, whose row takes the focus back.
  std::optional<OrderSource> left_detail;
  /// The order that was in progress when the program last ended, until the user has answered the offer of it.
  std::optional<zr_api::Draft> recovery;
  /// The server could not be asked whether it holds the recovered order already.
  bool recovery_unchecked = false;
  /// The user left it, and the program did not end unasked.
  bool recovery_left = false;
  /// The disk refused its last changes, which may be missing from it.
  bool recovery_unsure = false;
  /// The recovered order that the user chose to reopen while a form with typed work was open: it opens once that form
  /// is left through its dialog, and is offered again should the user stay.
  std::optional<zr_api::Draft> recovery_waiting;
  bool recovery_waiting_unchecked = false;
};

struct NewOrder {};
struct OpenOrder {
  OrderSource source;
};
struct OpenDraft {
  std::string id;
};
struct RecoverOrder {
  bool reopen;
};
struct OpenRecovered {
  zr_api::Draft draft;
  bool unchecked = false;
};
/// Whether the server holds the order that was in progress when the program ended; none when it could not tell.
struct RecoveryLooked {
  zr_api::Draft draft;
  std::optional<bool> held;
  /// By signing out or closing the window, rather than the program ending unasked.
  bool left = false;
  /// The server holds the order as another version than the kept one; none when it could not tell.
  std::optional<bool> changed = false;
  /// The disk refused its last changes before the program ended.
  bool unsure = false;
};
/// The order that was in progress when the program last ended, as the store keeps it.
struct InProgressRead {
  std::optional<zr_api::Draft> draft;
  bool left = false;
  bool unsure = false;
};
/// What became of an order that the server held already, once what was kept of it was saved or cleared.
enum class Settled {
  /// Its change could not be saved as a draft: it is offered back, to go the same way.
  Unsaved,
  /// Its change was saved as a draft of its own.
  Received,
  /// Saved as a draft of its own, though the server could not say whether it holds another version.
  ReceivedUntold,
  /// Nothing of it was left to save.
  Sent
};
struct RecoverySettled {
  RecoveryLooked looked;
  Settled settled;
};
struct RedoLoaded : Reply<zr_api::RedoDraft> {};
struct CloseSubScreen {};
struct CloseDuplicatePicker {};

// The children's messages are wrapped, as several of them hold the same alternatives.
struct ForList {
  list::Message message;
};
struct ForDetail {
  detail::Message message;
};
struct ForPicker {
  customer_picker::Message message;
};
struct ForForm {
  order_form::Message message;
};

using Message = std::variant<NewOrder, OpenOrder, OpenDraft, RecoverOrder, OpenRecovered, InProgressRead,
                             RecoveryLooked, RecoverySettled, RedoLoaded, CloseSubScreen, CloseDuplicatePicker, ForList,
                             ForDetail, ForPicker, ForForm, CloseAll, CloseDialog>;
using Outcome = OutcomeOf<Message>;

template <class Wrapper>
inline constexpr auto wrap_in = [](auto message) -> Message { return Wrapper{std::move(message)}; };

}  // namespace zr_desktop::screens::orders
