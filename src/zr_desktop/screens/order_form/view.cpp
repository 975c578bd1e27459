/*
 * Builds the page of the order form from its state: a back link, the header, the progress, the
 * notices and the view of the current step, with a dialog on top when one is open. Nothing here
 * changes the form: what the user does goes out as a Message through `send`, and parts with
 * messages of their own get a `send` that wraps theirs into the form's. The window's width decides
 * whether the summary stands beside a step or under it. Two simpler pages serve while the form
 * loads or when it failed.
 */
#include "zr_desktop/screens/order_form/view.h"

#include "zr_desktop/screens/order_form/order_form.h"
#include "zr_desktop/screens/order_form/sheet/view.h"

namespace zr_desktop::screens::order_form {
namespace {

// Besides sizing the summary, this and the gap are taken off the room that the items step is told
// it has.
constexpr float summary_width = 320;
constexpr float summary_gap = 16;

Element customer_view(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send) {
  const auto current = form.order.customer ? std::optional(form.order.customer->code) : std::nullopt;
  return column({step_header(ctx.t("orders.form.steps.customerTitle"), ctx.t("orders.form.steps.customerHint")),
                 customer_picker::view(form.picker, ctx, send.to<customer_picker::Message>(wrap_in<Picker>), current),
                 rule(color::border), row({spacer(), next_button(form, ButtonSize::Compact, ctx, send)})})
      .spacing(16);
}

Element step_view(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send) {
  // One flag for the summary's width, the direction of the two parts and the room left for the
  // items, so that the three agree.
  const bool beside = ctx.width_class >= WidthClass::Wide;
  const auto with_summary = [&](Element body) {
    Elements both{body.width(fill), summary_view(form, ctx, send).width(beside ? summary_width : fill)};
    return (beside ? row(std::move(both)) : column(std::move(both))).spacing(summary_gap);
  };
  switch (form.step) {
    case FormStep::Customer: return customer_view(form, ctx, send);
    case FormStep::Terms: return with_summary(terms_view(form, ctx, send));
    case FormStep::Products: return with_summary(products_view(form, ctx, send));
    case FormStep::Items:
      // With a content width of 1000 and the summary beside it, the step gets 1000 - (320 + 16) =
      // 664. With the summary below, it keeps the full 1000.
      return with_summary(items_view(form, ctx.content_width - (beside ? summary_width + summary_gap : 0), ctx, send));
    // A step not named above is shown as the review, which goes without the summary.
    default: return review_view(form, ctx, send);
  }
}

/// What leaving would lose, and the label of the button that leaves all the same.
std::pair<std::string, std::string> leave_texts(const OrderForm& form, const Translations& t) {
  // The order of the checks matters: an edit is named as one whether or not it has lines, and a
  // resumed draft is told before its lines are looked at. Only an order that is neither gets the
  // text with the count, so that 3 lines pass 3 to the plural.
  if (form.mode == FormMode::Edit) return {t("orders.leave.editingDescription"), t("orders.leave.discardEdit")};
  if (form.resumed_draft) return {t("orders.leave.resumedDescription"), t("orders.leave.discardChanges")};
  if (form.order.lines.empty()) return {t("orders.leave.changesDescription"), t("orders.leave.discardChanges")};
  return {t.plural("orders.leave.description", std::ssize(form.order.lines)), t("orders.leave.discard")};
}

Element leave_dialog(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send) {
  const auto [message, discard] = leave_texts(form, ctx.t);
  // Placed among the actions only outside an edit, where an empty element takes its place.
  const Element save = button(ButtonVariant::Strong, ctx.t("orders.saveDraft")).on_press(send(LeaveMessage::SaveDraft));
  // Dismissing the dialog sends the same message as its Stay button.
  return confirm_dialog(
      ctx, {.title = ctx.t("orders.leave.title"),
            .message = message,
            .leading = button(ButtonVariant::Danger, discard).on_press(send(LeaveMessage::Discard)),
            .actions = {button(ButtonVariant::Outline, ctx.t("orders.leave.stay")).on_press(send(LeaveMessage::Stay)),
                        form.mode == FormMode::Edit ? Element{} : save},
            .dismiss = send(LeaveMessage::Stay)});
}

Element change_customer_dialog(const ViewContext& ctx, const Send<Message>& send) {
  // Shared by the button and by dismissing, so that both answer the pending change with false.
  const Action cancel = send(ConfirmCustomerChange{false});
  return confirm_dialog(ctx, {.title = ctx.t("orders.form.changeCustomerTitle"),
                              .message = ctx.t("orders.form.changeCustomerBody"),
                              .actions = {button(ButtonVariant::Outline, ctx.t("common.cancel")).on_press(cancel),
                                          button(ButtonVariant::Danger, ctx.t("orders.form.changeCustomerConfirm"))
                                              .on_press(send(ConfirmCustomerChange{true}))},
                              .dismiss = cancel});
}

/// One at a time: the first that is open.
Element open_dialog(const OrderForm& form, const ViewContext& ctx, const Send<Message>& send) {
  // The e-mail and sheet views answer an empty element when they have nothing to show, so they are
  // built first and then tested. The other dialogs are told by the form's own fields. A dialog
  // further down stays open in the form and appears once those before it are closed.
  if (Element mail = orders::email::dialog_view(form.email, ctx, send.to<orders::email::Message>(wrap_in<Email>)))
    return mail;
  if (form.calculator) return calculator_dialog(*form.calculator, ctx, send);
  if (form.leave_dialog) return leave_dialog(form, ctx, send);
  if (Element file = sheet::view(form.sheet, form.order, ctx, send.to<sheet::SheetMessage>())) return file;
  if (form.pending_customer) return change_customer_dialog(ctx, send);
  return {};
}

}  // namespace

Element view(const OrderForm& form, const ViewContext& ctx, Send<Message> send) {
  // Sends Leave rather than going back by itself, and does so only while the order is not being
  // submitted.
  Element page = column({back_link(ctx.t("orders.title"), when(!form.submitting(), send(LeaveMessage::Leave))),
                         header_view(form, ctx, send), progress_view(form, ctx, send)});
  // The returned list lives until the loop ends, so its elements can be moved into the page.
  for (Element& notice : adjustments_view(form, ctx, send)) page.push(std::move(notice));
  page.push(container(step_view(form, ctx, send)).padding({.top = 8})).spacing(12).width(fill);
  // An id for each step, so that each starts at its top.
  page = scrolling_page(ctx, "order-step-" + std::to_string(static_cast<int>(form.step)), std::move(page))
             .role(Role::Form)
             .label(where_am_i(form, ctx.t));
  // A dialog of the form goes before the sharing of a product, whose layer is added only when none
  // is open.
  if (Element layer = open_dialog(form, ctx, send)) return page.overlay(std::move(layer));
  return product_share::over(std::move(page), form.products.share, ctx,
                             send.to<product_share::Message>(wrap_in<Share>));
}

// Has an id of its own, so that its scrolling is not carried into a step.
Element loading_view(const ViewContext& ctx) {
  return scrolling_page(ctx, "order-form-loading", column({panel(fill, 32), panel(fill, 240)}).spacing(16));
}

// Takes the keys of the texts, which are translated here, while `close` becomes the action of the
// back link.
Element failed_view(const ViewContext& ctx, std::string_view title_key, std::string_view text_key, Action close) {
  return scrolling_page(
      ctx, "order-form-failed",
      column({back_link(ctx.t("orders.title"), std::move(close)), card(empty_state(ctx.t(title_key), ctx.t(text_key)))})
          .spacing(12));
}

}  // namespace zr_desktop::screens::order_form
