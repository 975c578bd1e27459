/*
 * Builds the elements for the orders section from its state, which it takes as const and leaves
 * unchanged. Exactly one page is drawn: the duplicate picker if it is held, otherwise the
 * alternative that the sub-screen variant holds. Child pages speak their own message types, so
 * each gets a sender that wraps its messages into this screen's Message. The recovery dialog is
 * built by a call of its own, apart from the page.
 */
#include "zr_desktop/screens/orders/view.h"

#include "zr_desktop/screens/order_form/order_form.h"
#include "zr_desktop/screens/shared/page.h"

namespace zr_desktop::screens::orders {
namespace {

Element duplicate_view(const customer_picker::CustomerPicker& picker, const ViewContext& ctx,
                       const Send<Message>& send) {
  return scrolling_page(
      ctx, "order-duplicate",
      column({back_link(ctx.t("orders.form.steps.back"), send(CloseDuplicatePicker{})).padding(4, 0),
              page_header(ctx, ctx.t("orders.duplicate.title"), ctx.t("orders.duplicate.hint")),
              customer_picker::view(picker, ctx, send.to<customer_picker::Message>(wrap_in<ForPicker>))})
          .spacing(12));
}

}  // namespace

Element view(const OrdersScreen& screen, const ViewContext& ctx, Send<Message> send) {
  // Tested before the sub-screen, so the picker takes the page even while a sub-screen is still
  // held.
  if (screen.duplicate_picker) return duplicate_view(*screen.duplicate_picker, ctx, send);
  return match(
      screen.sub_screen,
      [&](std::monostate) {
        // The braces carry this screen's own messages, which the list sends unwrapped.
        return list::view(screen.list, ctx, send.to<list::Message>(wrap_in<ForList>),
                          {send(NewOrder{}), send.with<OpenOrder>(), send.with<OpenDraft>()});
      },
      [&](const detail::DetailScreen& shown) {
        return detail::view(shown, ctx, send.to<detail::Message>(wrap_in<ForDetail>));
      },
      [&](const FormLoading&) { return order_form::loading_view(ctx); },
      [&](const FormFailed& failed) {
        // The failure holds translation keys, not finished text.
        return order_form::failed_view(ctx, failed.title_key, failed.text_key, send(CloseSubScreen{}));
      },
      [&](const order_form::OrderForm& form) {
        return order_form::view(form, ctx, send.to<order_form::Message>(wrap_in<ForForm>));
      });
}

Element recovery_dialog(const OrdersScreen& screen, const ViewContext& ctx, Send<Message> send) {
  if (!screen.recovery) return {};
  // Both answers travel as the same message, told apart by its flag.
  return order_form::recovery_dialog(ctx, *screen.recovery,
                                     {.left = screen.recovery_left, .unsure = screen.recovery_unsure},
                                     send(RecoverOrder{true}), send(RecoverOrder{false}));
}

}  // namespace zr_desktop::screens::orders
