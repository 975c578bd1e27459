#pragma once

#include "zr_desktop/screens/order_form/state.h"
#include "zr_gui/program.h"

/// The order form, as the orders section and the shell deal with it.
namespace zr_desktop::screens::order_form {

struct Opened {
  OrderForm form;
  /// Its first loads.
  Outcome outcome;
};

Opened new_order(const Env& env);
/// `resumed` for a saved draft, which goes once the order is sent; else it is the order in progress, recovered.
Opened from_draft(zr_api::Draft draft, bool resumed, const Env& env);
/// None when the earlier order's customer is no longer available.
std::optional<Opened> from_redo(zr_api::RedoDraft redo, bool duplicate, const Env& env);

/// After any but `None` the form is to be dropped, and the saved drafts may have changed.
enum class Ending { None, Closed, Sent, Queued };

struct Updated {
  /// Holds `ask::Queued` for a queued order.
  Outcome outcome;
  Ending ending = Ending::None;
};

Updated update(OrderForm& form, Message message, const Env& env);

/// The id under which the order is sent.
const std::string& order_id(const OrderForm& form);

enum class Leaving {
  /// Nothing would be lost.
  Free,
  /// The leave dialog is up. It ends with `Ending::Closed`, or with `leave_dialog` false when the user stays.
  Asking,
  /// The order is being sent: forget the navigation.
  Refused
};

/// To be asked before anything takes the form away.
Leaving intercept_navigation(OrderForm& form);

/// For an order sheet that was dropped on the window.
Message sheet_dropped(std::filesystem::path file);
/// While `form.calculator` is open every key goes here, in place of the shell's shortcuts.
std::optional<Message> calculator_key(const zr_gui::KeyPress& press);
/// What takes the performance tour one step nearer to a held order; none while there is nothing to do.
std::optional<Message> primary_action(const OrderForm& form);

// Whole pages, with their dialogs.
Element view(const OrderForm& form, const ViewContext& ctx, Send<Message> send);
Element loading_view(const ViewContext& ctx);
Element failed_view(const ViewContext& ctx, std::string_view title_key, std::string_view text_key,
                    zr_gui::Action close);
/// How the order offered back came to be kept.
struct RecoveredAs {
  /// By the user signing out or closing the window, rather than the program ending unasked.
  bool left = false;
  /// The disk refused its last changes, and the program ended before they were written anywhere.
  bool unsure = false;
};
/// A layer that offers back the order that was in progress when the program last ended, or when the user left it.
Element recovery_dialog(const ViewContext& ctx, const zr_api::Draft& draft, RecoveredAs kept, zr_gui::Action resume,
                        zr_gui::Action discard);

}  // namespace zr_desktop::screens::order_form
