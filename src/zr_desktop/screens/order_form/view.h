#pragma once

#include "zr_desktop/screens/order_form/controls.h"

/// The views that the form's page is put together from.
namespace zr_desktop::screens::order_form {

/// The title and the actions.
Element header_view(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send);
/// The form's title and the step that it is on, as a screen reader says where the focus has come to.
std::string where_am_i(const OrderForm& form, const Translations& t);
Element progress_view(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send);
/// Why the order was refused, and which lines are not as they were.
Elements adjustments_view(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send);

Element terms_view(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send);
Element products_view(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send);
/// `width` is the room that the step has.
Element items_view(const OrderForm& form, float width, const ViewContext& ctx, const Send<Message>& send);
Element review_view(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send);
Element summary_view(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send);

Element calculator_dialog(const zr_core::calculator::CalculatorState& state, const ViewContext& ctx,
                          const Send<Message>& send);

}  // namespace zr_desktop::screens::order_form
