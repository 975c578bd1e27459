#pragma once

#include "zr_desktop/screens/order_form/state.h"
#include "zr_desktop/screens/shared/page.h"
#include "zr_desktop/screens/shared/words.h"

/// The controls that the steps of the form share: texts, headers, rows of actions, dialogs, lists and inputs.
namespace zr_desktop::screens::order_form {

Element danger_text(Text message);
Element step_header(Text title, Text hint);

/// A dialog's buttons: at the right with `leading` at the left, or stacked in a narrow window.
Element action_row(const ViewContext& ctx, Elements actions, Element leading = {});

struct Question {
  std::string title;
  std::string message;
  Element leading;
  Elements actions;
  Action dismiss;
};
Element confirm_dialog(const ViewContext& ctx, Question question);

/// Rows of which only those in sight are built, so that a key press costs the same in an order of any length.
struct LongList {
  std::size_t count = 0;
  float row_height = 0;
  float spacing = 0;
  /// The few rows that may need more than that. These are always built. Asked while the list is built, never later.
  std::function<bool(std::size_t)> may_be_taller;
  Builder<std::size_t> build_row;
};
Element long_list(const LongList& list);
/// A row of such a list, with a line above all but the first.
Element divided_row(std::size_t index, Element content, float least_height);

/// Minus, the number and plus, and under them the warning of a quantity that was cut.
/// Its controls are named by the product, which they act on.
/// Whether the quantity field has a warning or a hint beneath it.
bool has_notes_under_quantity(const OrderForm& form, ProductCode code);
/// The quantity field is named by its price too, which a screen reader would otherwise find only by reading the tile.
Element quantity_input(const OrderForm& form, ProductCode code, Text product, Text price, std::uint32_t maximum,
                       bool read_only, const ViewContext& ctx, const Send<Message>& send);
Element next_button(const OrderForm& form, ButtonSize size, const ViewContext& ctx, const Send<Message>& send);

}  // namespace zr_desktop::screens::order_form
