/*
 * Draws the e-mail dialog from its state and changes nothing itself: the controls carry messages,
 * made with send, for update to act on. Which of the two optionals in EmailDialog are filled
 * decides between nothing, the choice of recipients and the composer. Recipients and chosen
 * attachments share one chip, and the footer enables its buttons by the same conditions that close
 * and submit check again.
 */
#include <fmt/format.h>
#include <algorithm>

#include "zr_desktop/screens/shared/orders/email.h"
#include "zr_desktop/screens/shared/orders/export.h"
#include "zr_desktop/screens/shared/page.h"

namespace zr_desktop::screens::orders::email {
namespace {

using zr_api::ExportFormat;

// A name with a cross that removes it. The name can be pressed only when an action is given:
// recipients pass one to be edited, attachments pass none. The cross is a mere icon, so
// remove_label puts it into words.
Element chip(Text label, std::optional<Icon> lead, Action press, std::string remove_label, Action remove) {
  Element name = text(label).medium().one_line();
  if (press) name.on_press(std::move(press));
  const Element cross = container(icon(Icon::X, 14, color::muted_text))
                            .square(24)
                            .center()
                            .style(style::hover_button(color::hover, pill))
                            .label(std::move(remove_label))
                            .on_press(std::move(remove));
  // A cross of 24 in a height of 36 leaves 6 above and below it, which the padding of 6 on its
  // side matches.
  return row({lead ? icon(*lead, 16) : Element{}, name, cross})
      .spacing(6)
      .center_y()
      .height(36)
      .padding({0, 6, 0, 12})
      .look(style::outlined(color::surface, color::border, pill));
}

// The note goes below the content, for a remark on its present state; callers pass an empty
// element when there is none.
Element labelled(Text label, Element content, Element note = {}) {
  return column({text(label).medium(), std::move(content), std::move(note)}).spacing(8).width(fill);
}

Element recipients_block(const EmailCompose& compose, const ViewContext& ctx, const Send<Message>& send) {
  Elements chips;
  // The address itself tells update which recipient is meant. That is enough because commit_input
  // lets no address into the list twice.
  for (const auto& address : compose.recipients)
    chips.push_back(chip(address, {}, send(EditRecipient{address}),
                         ctx.t("orders.email.removeRecipient", {{"address", address}}),
                         send(RemoveRecipient{address})));
  // Each change is sent on, so a typed separator can turn the text into a chip without Enter;
  // submitting the field does it for a text that has no separator. The field shows compose.input,
  // and so empties itself once the address is taken.
  const Element field = text_field(ctx.t("orders.email.addRecipient"), compose.input)
                            .id("email-recipient")
                            .on_input(send.with<InputChanged>())
                            .on_submit(send(AddRecipient{}));
  return labelled(
      ctx.t("orders.email.to"), column({chips.empty() ? Element{} : wrap(chips).spacing(8), field}).spacing(8),
      compose.invalid ? text(ctx.t("orders.email.invalidAddress")).size(12).color(color::danger) : Element{});
}

Element attachment(const EmailCompose& compose, ExportFormat format, const ViewContext& ctx,
                   const Send<Message>& send) {
  // The text key is made from the format's name, so a new format needs a text under
  // "orders.email.file." as well as a place in exports::formats.
  const std::string label = ctx.t(fmt::format("orders.email.file.{}", zr_base::enum_name(format)));
  // One message serves both shapes below: it removes an attached format and adds one that is not.
  const Action toggle = send(ToggleAttachment{format});
  if (std::ranges::count(compose.attachments, format) > 0)
    return chip(label, exports::icon_of(format), {}, ctx.t("orders.email.removeFile", {{"file", label}}), toggle);
  return row({icon(Icon::Plus, 16), text(label).one_line()})
      .spacing(6)
      .center_y()
      .height(36)
      .padding(0, 12)
      // An outline only: its content keeps its own colour, and the pointer changes nothing.
      .style(Style{style::outlined({}, color::border, 999)})
      .on_press(toggle);
}

Element attachments_block(const EmailCompose& compose, const ViewContext& ctx, const Send<Message>& send) {
  Element files = wrap().spacing(8);
  // Goes through the formats on offer rather than the attached ones, so a removed file keeps its
  // place and can be added again there.
  for (const auto format : exports::formats) files.push(attachment(compose, format, ctx, send));
  // The note only informs: can_send does not ask for an attachment, and the mail may go without
  // one.
  return labelled(ctx.t("orders.email.attachments"), files,
                  compose.attachments.empty() ? muted(ctx.t("orders.email.noFiles"), 12) : Element{});
}

// The captions of subject and message are elements of their own, so the same words are given to
// the fields as their label too. The recipients' field is named by its own text instead.
Element compose_view(const EmailCompose& compose, const ViewContext& ctx, const Send<Message>& send) {
  return column({recipients_block(compose, ctx, send),
                 labelled(ctx.t("orders.email.subjectLabel"), text_field("", compose.subject)
                                                                  .id("email-subject")
                                                                  .label(ctx.t("orders.email.subjectLabel"))
                                                                  .on_input(send.with<SubjectChanged>())),
                 labelled(ctx.t("orders.email.message"), text_area("", compose.message, 168)
                                                             .id("email-message")
                                                             .label(ctx.t("orders.email.message"))
                                                             .on_input(send.with<MessageEdited>())),
                 attachments_block(compose, ctx, send)})
      .spacing(16);
}

/// The failure stands here, where it is in sight however the body is scrolled.
Element footer(const EmailCompose& compose, const ViewContext& ctx, const Send<Message>& send) {
  // Cancel has no action while a send is pending, in step with close, which would refuse it then.
  // Send follows can_send, which is false during a send as well, so the spinner cannot be pressed.
  const bool sending = compose.sending.pending();
  const Element cancel = button(ButtonVariant::Outline, ctx.t("common.cancel")).on_press(when(!sending, send(Close{})));
  const Element submit = button(ButtonVariant::Strong, ctx.t(sending ? "orders.email.sending" : "orders.email.send"),
                                sending ? Icon::Spinner : Icon::Send)
                             .id("email-send")
                             .on_press(when(compose.can_send(), send(Submit{})));
  // The error is held as a text key and translated when drawn. Editing does not clear it; it
  // stands until the next submit that passes its checks.
  return column({compose.error ? message_box(ctx.t(*compose.error)) : Element{},
                 wrap({cancel, submit}).spacing(8).width(fill).align_x(Align::End)})
      .spacing(16);
}

// Both buttons lead to the composer and differ in also_me alone, which start_composing uses
// together with the user's own address and name.
Element choice_sheet(const ViewContext& ctx, const Send<Message>& send) {
  return column(
             {muted(ctx.t("orders.email.sheetDescription")).padding({.bottom = 8}),
              wide_button(ButtonVariant::Strong, ctx.t("orders.email.toCustomer")).on_press(send(Choose{false})),
              wide_button(ButtonVariant::Outline, ctx.t("orders.email.toCustomerAndMe")).on_press(send(Choose{true}))})
      .spacing(8);
}

}  // namespace

Element dialog_view(const EmailDialog& state, const ViewContext& ctx, Send<Message> send) {
  // A composer is never looked for without a prefill, as update makes none without it.
  if (!state.prefill) return {};
  // Each its own page, so that the composer that takes the choice's place starts in its first field, as a dialog that
  // opens does, rather than on whatever the focus fell to when the choice's button went.
  if (!state.compose)
    return dialog(ctx,
                  {.title = ctx.t("orders.email.sheetTitle"), .body = choice_sheet(ctx, send), .close = send(Close{})})
        .page("email-choice");
  // The footer is handed over apart from the body, so a long message does not push the buttons out
  // of reach. Close is offered here during a send too, but update then leaves the dialog open.
  return dialog(ctx, {.title = ctx.t("orders.email.title"),
                      .body = compose_view(*state.compose, ctx, send),
                      .close = send(Close{}),
                      .footer = footer(*state.compose, ctx, send),
                      .size = DialogSize::Medium})
      .page("email-compose");
}

}  // namespace zr_desktop::screens::orders::email
