/*
 * Draws the window in which nobody is signed in: one of three forms, with the slides beside it
 * when there is room. The forms share `form_page` for title and blocks and `form` for fields over
 * a submit button. Nothing is changed here; input goes out as messages, and the state that
 * `update` leaves decides what the next drawing shows. The ids given to fields are those that
 * `update` focuses or reveals, so both sides must change together.
 */
#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "zr_base/text.h"
#include "zr_desktop/build_settings.h"
#include "zr_desktop/screens/auth/state.h"
#include "zr_desktop/screens/shared/contact.h"
#include "zr_desktop/screens/shared/page.h"
#include "zr_ui/components/backdrop.h"

namespace zr_desktop::screens::auth {
namespace {

namespace texts = zr_base::text;

// The key ends in the enumerator's name, so renaming one, or adding one, calls for a translation
// under the new key.
template <class Error>
std::string error_key(std::string_view family, Error error) {
  return fmt::format("{}.errors.{}", family, zr_base::enum_name(error));
}

/// An answer that could not be read is said in the words that every screen says it in.
std::string login_error_key(SignInError error) {
  return error == SignInError::Unreadable ? "desktop.unreadable" : error_key("login", error);
}

// The caller builds the message whether or not it is shown.
OptionalText shown_if(bool wrong, std::string message) {
  return wrong ? OptionalText(std::move(message)) : std::nullopt;
}

/// A title with its introduction, then the blocks, each 32 from the last. A screen reader names the form by its title
/// as the focus comes into it, as when signing out brings the sign-in.
Element form_page(Text title, Text intro, Elements blocks) {
  const Element header =
      column({heading(title, 30).center_x().role(Role::Heading), intro.empty() ? Element{} : muted(intro).center_x()})
          .spacing(6)
          .center_x();
  // The title goes in as the first block, so the same 32 divides it from what follows.
  blocks.insert(blocks.begin(), header);
  return column(std::move(blocks))
      .spacing(32)
      .center_x()
      .width(fill)
      .max_width(384)
      .role(Role::Form)
      .label(std::string(title));
}

// The button's own 16 on top of the column's 16 sets it 32 below the last field. `submit` may be
// an empty action, as while a request runs.
Element form(Elements fields, Text submit_label, Action submit) {
  fields.push_back(
      container(tall_button(ButtonVariant::Strong, submit_label).on_press(std::move(submit))).padding({.top = 16}));
  return column(std::move(fields)).spacing(16);
}

Element help_block(const Translations& t, const Send<Message>& send) {
  // Without a contact address in the build, the question that leads to it is passed empty.
  return contact_block(t, build_settings::contact_url.empty() ? "" : t("social.noAccount"), send.to<ask::OpenLink>());
}

std::string greeting(const zr_session::Remembered& account, const Translations& t) {
  const std::string name = account.name.value_or("");
  const auto words = texts::words(name);
  // Greets by the first word of the name. A missing name and one of spaces both give no words, and
  // so the greeting without a name.
  return words.empty() ? t("login.helloNoName") : t("login.hello", {{"name", words.front()}});
}

/// Why the window came back to the sign-in, and that nothing that waits is lost by it.
Element ended_session(const AuthScreens& screens, const Translations& t) {
  // None says nothing, 0 says only that the session ended, and 3 adds the sentence for three that
  // wait.
  if (!screens.ended_with_waiting) return {};
  std::string text = t("login.sessionEnded");
  if (const auto waiting = *screens.ended_with_waiting; waiting > 0)
    text += " " + t.plural("login.waiting", static_cast<std::int64_t>(waiting));
  return message_box(text, color::warning, color::warning_soft);
}

Element login_view(const AuthScreens& screens, const Translations& t, const Send<Message>& send) {
  // Takes the press from the button and changes its label. The fields still send `Submit` on
  // Enter, which `sign_in` drops while the request is pending.
  const bool busy = screens.request.pending();
  // `show_required` is set by a submit, but the field is tested again here, so its message goes as
  // soon as something is typed. The password does the same.
  const Element email =
      labeled_field(t("login.emailLabel"),
                    text_field(t("login.emailPlaceholder"), screens.email)
                        .id("login-email")
                        .on_input(send.with<EmailChanged>())
                        .on_submit(send(Submit{})),
                    shown_if(screens.show_required && texts::is_blank(screens.email), t("login.emailRequired")));
  const Element password =
      labeled_field(t("login.passwordLabel"),
                    text_field(t("login.passwordPlaceholder"), screens.password)
                        .id("login-password")
                        .masked()
                        .on_input(send.with<PasswordChanged>())
                        .on_submit(send(Submit{})),
                    shown_if(screens.show_required && screens.password.empty(), t("login.passwordRequired")));
  // The error comes under the button, in a place kept for a line of it, so that neither the fields and the button
  // above nor the links below move from where the next click aims.
  constexpr float error_line = 42;
  // With a remembered account the address field is left out; `sign_in` still has the address,
  // which the constructor of `AuthScreens` copied from the account. The container for the error is
  // there even when empty, so that `reveal` has its id to go to.
  const Element fields =
      column({form({screens.remembered ? Element{} : email, password,
                    row({spacer(), link_button(t("forgot.action"), send(OpenForgot{t.language()}))})},
                   t(busy ? "login.signingIn" : "login.signIn"), when(!busy, send(Submit{}))),
              container(screens.error ? message_box(t(login_error_key(*screens.error))) : Element{})
                  .width(fill)
                  .min_height(error_line)
                  .id(login_error_id)})
          .spacing(16);

  // Only this form tells of an ended session, which belongs to the remembered account. The ways to
  // an invitation or to contact are for someone without one.
  if (screens.remembered)
    return form_page(greeting(*screens.remembered, t), screens.remembered->email,
                     {ended_session(screens, t), fields, link_button(t("login.notYou"), send(NotYou{}))});
  return form_page(t("login.title"), t("onboarding.welcomeDesc"),
                   {fields, link_button(t("invite.haveInvite"), send(OpenInvite{})), help_block(t, send)});
}

Element reset_status(const forgot::ForgotScreen& screen, const Translations& t) {
  if (!screen.status) return {};
  // The first test asks whether there is an answer, this one whether it was a success. The address
  // named is the one asked for, even if the field has changed since.
  if (*screen.status)
    return message_box(t("forgot.sent", {{"email", screen.asked}}), color::primary_text, color::primary_soft);
  // The minutes go along with every kind of error, as the count that chooses the plural.
  const auto [kind, minutes] = screen.status->error();
  return message_box(t.plural(error_key("forgot", kind), minutes));
}

Element forgot_view(const forgot::ForgotScreen& screen, const Translations& t, const Send<Message>& send) {
  // `sent` lasts until the next submit, so the button offers to send again even after the address
  // is edited.
  const bool busy = screen.request.pending(), sent = screen.status && *screen.status;
  const Element email = text_field(t("login.emailPlaceholder"), screen.email)
                            .id("forgot-email")
                            .on_input(send.with<forgot::EmailChanged>())
                            .on_submit(send(forgot::Submit{}));
  return form_page(t("forgot.title"), t("forgot.description"),
                   {form({labeled_field(t("login.emailLabel"), email), reset_status(screen, t)},
                         t(busy   ? "forgot.sending"
                           : sent ? "forgot.again"
                                  : "forgot.send"),
                         when(!busy, send(forgot::Submit{}))),
                    link_button(t("resetPassword.goToLogin"), send(Back{}))});
}

// Needs no busy state: while the link is checked, `invite_view` shows another page in place of
// this form.
Element link_form(const invite::InviteScreen& screen, const Translations& t, const Send<Message>& send) {
  const Element link = text_field(t("invite.linkPlaceholder"), screen.link)
                           .id("invite-link")
                           .on_input(send.with<invite::LinkChanged>())
                           .on_submit(send(invite::OpenLink{}));
  return form({labeled_field(t("invite.linkLabel"), link),
               screen.link_invalid ? message_box(t("invite.errors.invalid")) : Element{}},
              t("invite.openLink"), send(invite::OpenLink{}));
}

Element password_form(const invite::InviteScreen& screen, Text email, const Translations& t,
                      const Send<Message>& send) {
  // The same count and limit as in `accept_invitation`. If the two differed, a submit could be
  // refused without a word.
  const bool busy = screen.accepting.pending(),
             too_short = texts::char_count(screen.password) < invite::least_password_length;
  // Both password fields are masked and submit on Enter; each adds its own input message.
  const auto secret = [&](Text placeholder, Text value) {
    return text_field(placeholder, value).masked().on_submit(send(invite::Submit{}));
  };
  // Looks like a field but is plain text: the address comes from the invitation and cannot be
  // edited.
  const Element login =
      text(email).one_line().width(fill).padding(12, 20).look(style::outlined(color::subtle, color::border, pill));
  // One complaint at a time: five characters with a different confirmation are only called too
  // short, and the mismatch is told once the length is enough. Nothing is said before the first
  // submit.
  return form(
      {column({muted(t("invite.loginLabel")).medium().padding(0, 4), login}).spacing(8),
       labeled_field(
           t("invite.passwordLabel"),
           secret(t("invite.passwordPlaceholder"), screen.password).on_input(send.with<invite::PasswordChanged>()),
           shown_if(screen.tried && too_short,
                    t(screen.password.empty() ? "invite.passwordRequired" : "invite.errors.invalid_password"))),
       labeled_field(t("invite.confirmationLabel"),
                     secret("", screen.confirmation).on_input(send.with<invite::ConfirmationChanged>()),
                     shown_if(screen.tried && !too_short && screen.confirmation != screen.password,
                              t("invite.passwordMismatch"))),
       screen.submit_error ? message_box(t(error_key("invite", *screen.submit_error))) : Element{}},
      t(busy ? "invite.submitting" : "invite.submit"), when(!busy, send(invite::Submit{})));
}

Element invite_view(const invite::InviteScreen& screen, const Translations& t, const Send<Message>& send) {
  const std::string title = t("invite.title");
  // Asked before the invitation, which has no value yet while the first check runs and would
  // otherwise bring up the link form.
  if (screen.reading.pending()) return form_page(title, "", {muted(t("invite.checking"))});
  if (!screen.invitation)
    return form_page(title, t("invite.pasteIntro"),
                     {link_form(screen, t, send), link_button(t("invite.goToLogin"), send(Back{}))});
  const auto& invitation = *screen.invitation;
  // Reached when the link's check failed, and also when `finish_accepting` found the invitation
  // spent. Either way only the way back is left.
  if (!invitation)
    return form_page(title, "",
                     {message_box(t(error_key("invite", invitation.error()))),
                      tall_button(ButtonVariant::Outline, t("invite.goToLogin")).on_press(send(Back{}))});
  const auto name = texts::trim(invitation->name);
  // The space belongs to the greeting, so an invitation without a name starts straight with the
  // introduction.
  return form_page(title, (name.empty() ? "" : t("invite.greeting", {{"name", name}}) + " ") + t("invite.intro"),
                   {password_form(screen, invitation->email, t, send)});
}

Element slides_panel(std::size_t shown, const Translations& t, const Send<Message>& send) {
  // The array takes its length from `slide_count`, by which `show_slide` wraps: a new slide needs
  // both the number and an entry here, at the place where it should come.
  constexpr std::pair<std::string_view, Icon> slides[slide_count] = {{"welcome", Icon::Sparkles},
                                                                     {"catalog", Icon::PackageSearch},
                                                                     {"orders", Icon::Cart},
                                                                     {"offline", Icon::WifiOff}};
  // Joins the slide's name and the kind: index 1 with "Title" reads "onboarding.catalogTitle".
  const auto words = [&](std::size_t index, std::string_view kind) {
    return t(fmt::format("onboarding.{}{}", slides[index].first, kind));
  };
  const Element slide =
      column({container(icon(slides[shown].second, 36)).square(80).center().background(white.faded(0.25f), 24),
              space(0, 32), heading(words(shown, "Title"), 30).role(Role::Heading), space(0, 12),
              text(words(shown, "Desc")).size(16).line_height(1.6f).color(style::slide_ink.faded(0.75f))})
          .max_width(448)
          .height(fill)
          .center_y();
  Element dots = row().spacing(8);
  // The dot of the slide shown is 32 wide, the others 8. They are left out of the focus order, but
  // each has its slide's title as a label.
  for (std::size_t index = 0; index < slide_count; ++index)
    dots.push(space(index == shown ? 32 : 8, 8)
                  .style(style::dark_scrim_button(index == shown))
                  .label(words(index, "Title"))
                  .skip_focus()
                  .on_press(send(ShowSlide{index})));
  // Tells `update` when the pointer comes and goes, which is what holds `NextSlide`.
  return stack({zr_ui::components::onboarding_backdrop(),
                column({heading(t("brand")), slide, dots}).padding(48).color(style::slide_ink)})
      .mouse({.hovered = send.with<SlidesHovered>()});
}

}  // namespace

Element view(const AuthScreens& screens, const Translations& t, zr_gui::Size room, Send<Message> send) {
  // The invitation hides the forgotten-password screen, and either hides the sign-in; `Back` and
  // `focus_shown` rely on the same order.
  const Element shown = screens.invite   ? invite_view(*screens.invite, t, send)
                        : screens.forgot ? forgot_view(*screens.forgot, t, send)
                                         : login_view(screens, t, send);
  // The form hangs from where the middle of the window puts the sign-in without a message, and not from its own
  // middle: an error that comes under the fields grows it downwards and moves none of them from under the pointer.
  constexpr float form_height = 540;
  // A room 900 high gives (900 - 540) / 2 = 180. One of 600 would give 30, and the minimum makes
  // it 40. Rounding keeps the form on a whole number.
  const float top = std::max(40.0f, std::round((room.height - form_height) / 2));
  // The page is the sign-in form: the slides' headings beside it are not where reading starts.
  const Element panel =
      container(scroll(container(shown).width(fill).center_x().padding({top, 16, 40, 16})).scrollbar_over_content())
          .height(fill)
          .page("sign-in");
  const float width = room.width;
  // At 1023 the form has the window to itself, without padding; from 1024 on the slides stand
  // beside it.
  const bool wide = width >= 1024;
  return row({wide ? slides_panel(screens.slide, t, send) : Element{}, panel}).spacing(12).padding(wide ? 12 : 0);
}

}  // namespace zr_desktop::screens::auth
