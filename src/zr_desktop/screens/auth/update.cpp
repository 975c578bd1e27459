/*
 * Carries out what the user does on the sign-in, forgotten-password and invitation screens.
 * `update` sends each message to its handler; a handler tests the input, starts a request through
 * `ask_server`, and a later message brings the answer, which counts only if its token still
 * finishes that request. A successful sign-in or accepted invitation leaves through `signed_in`
 * and is not stored in the screens.
 */
#include "zr_base/log.h"
#include "zr_base/text.h"
#include "zr_desktop/screens/auth/state.h"

namespace zr_desktop::screens::auth {
namespace {

namespace text = zr_base::text;
namespace requests = zr_api::auth;
using zr_api::ApiClient;

/// These requests have errors of their own, which are not classified or logged on the way. One that throws fails as
/// the server's failure.
template <class Answer, class Error, class Call>
Task<Answer> ask_server(const ApiClient& api, Request& request, Error server_failure, Call call) {
  // The token is taken before the work starts, and success and failure both carry it back. The
  // work holds copies of the client and the call but nothing of `request`, since the screen that
  // owns it may be closed before the answer comes.
  const Token token = request.start();
  return Task<Answer>::work(
      [api, token, call](std::stop_token stop) {
        return Answer{token, call(api.until(stop))};
      },
      [token, server_failure] {
        return Answer{token, zr_base::fail(server_failure)};
      });
}

// Passes on the error's text and a fixed message, and nothing that the user typed.
template <class Error>
void log_failure(std::string_view screen, std::string_view message, Error error) {
  zr_base::log::error(fmt::format("zr_desktop::screens::{}", screen), message,
                      {{"error", requests::error_text(error)}});
}

// Moves the text out of the message and gives back an `Updated` that asks for nothing, so a
// handler can be a single expression.
Updated set(std::string& field, std::string& typed) {
  field = std::move(typed);
  return {};
}

// A rough test before the server is asked. With the '@' at 1, a dot at 3 and a size of 6 it
// passes, as 3 > 2 and 4 < 6; a dot at 2 fails, as nothing stands between the two. Without an '@'
// the search for the dot starts at npos and finds none. Dots before the '@' are not looked at, and
// a space inside makes two words.
bool looks_like_email(std::string_view address) {
  const auto at = address.find('@'), dot = address.find('.', at);
  return at != 0 && dot != address.npos && dot > at + 1 && dot + 1 < address.size() && text::words(address).size() == 1;
}

Updated request_reset(forgot::ForgotScreen& screen, const ApiClient& api) {
  // Comes first so that `asked` keeps the address of the request on its way. The field may be
  // edited meanwhile, and the notice names `asked`.
  if (screen.request.pending()) return {};
  screen.asked = text::trim(screen.email);
  if (!looks_like_email(screen.asked)) {
    screen.status = zr_base::fail(ResetError{ResetError::Kind::InvalidEmail});
    return {};
  }
  // Takes away the last answer, so an old success is not shown while the new request runs.
  screen.status.reset();
  return {
      ask_server<forgot::ResetFinished>(api, screen.request, ResetError{ResetError::Kind::Server},
                                        [email = screen.asked, language = screen.language](const ApiClient& client) {
                                          return requests::request_password_reset(client, email, language);
                                        })};
}

Updated finish_reset(forgot::ForgotScreen& screen, forgot::ResetFinished& answer) {
  if (!screen.request.finish(answer.token)) return {};
  // The other kinds are told to the user and not logged.
  if (!answer.result && answer.result.error().kind == ResetError::Kind::Server)
    log_failure("forgot", "the password reset request failed", answer.result.error());
  screen.status.emplace(answer.result);
  return {};
}

Updated update_forgot(forgot::ForgotScreen& screen, forgot::Message message, const ApiClient& api) {
  return match(
      std::move(message), [&](forgot::EmailChanged&& typed) { return set(screen.email, typed.text); },
      [&](forgot::Submit&&) { return request_reset(screen, api); },
      [&](forgot::ResetFinished&& answer) { return finish_reset(screen, answer); });
}

Updated read_invitation(invite::InviteScreen& screen, const ApiClient& api) {
  const auto token = requests::invite_token_from_link(screen.link);
  // Set on every try, so a good link also clears the error of a bad one. A bad one sends no
  // request.
  screen.link_invalid = !token;
  if (!token) return {};
  // Kept apart from the link's text, as `accept_invitation` needs it later.
  screen.token = *token;
  return {ask_server<invite::Loaded>(api, screen.reading, InviteError::Server, [token](const ApiClient& client) {
    return requests::get_invitation(client, *token);
  })};
}

Updated accept_invitation(invite::InviteScreen& screen, const ApiClient& api) {
  // Set before the tests, so that a submit that is refused makes the fields say why. Seven
  // characters stop here; eight with the same confirmation go on.
  screen.tried = true;
  const bool is_sound =
      text::char_count(screen.password) >= invite::least_password_length && screen.confirmation == screen.password;
  if (!is_sound || screen.accepting.pending()) return {};
  screen.submit_error.reset();
  return {ask_server<invite::Accepted>(api, screen.accepting, InviteError::Server,
                                       [token = screen.token, password = screen.password](const ApiClient& client) {
                                         return requests::accept_invitation(client, token, password);
                                       })};
}

Updated finish_accepting(invite::InviteScreen& screen, invite::Accepted& answer) {
  if (!screen.accepting.finish(answer.token)) return {};
  if (answer.result) return {.signed_in = std::move(*answer.result)};
  const InviteError error = answer.result.error();
  if (error == InviteError::Server) log_failure("invite", "the invitation's password was not created", error);
  // Compares by the order in which the errors are declared: everything up to `Revoked` counts as
  // the end of the invitation. A new enumerator must be placed with that in mind.
  const bool is_spent = error <= InviteError::Revoked;
  // Turns the loaded invitation into a failure, so the view puts the error and the way back in
  // place of the password form. After other errors the form stays and can be sent again.
  if (is_spent) screen.invitation = zr_base::fail(error);
  screen.submit_error = error;
  return {};
}

// Typing in the link takes its error away at once, because that error is stored. Those of the
// password fields are worked out anew by the view.
Updated update_invite(invite::InviteScreen& screen, invite::Message message, const ApiClient& api) {
  return match(
      std::move(message),
      [&](invite::LinkChanged&& typed) { return screen.link_invalid = false, set(screen.link, typed.text); },
      [&](invite::OpenLink&&) { return read_invitation(screen, api); },
      [&](invite::Loaded&& answer) {
        // A failure is stored too: the view needs it to tell a refused invitation from one not yet
        // asked for.
        if (screen.reading.finish(answer.token)) screen.invitation.emplace(std::move(answer.result));
        return Updated{};
      },
      [&](invite::PasswordChanged&& typed) { return set(screen.password, typed.text); },
      [&](invite::ConfirmationChanged&& typed) { return set(screen.confirmation, typed.text); },
      [&](invite::Submit&&) { return accept_invitation(screen, api); },
      [&](invite::Accepted&& answer) { return finish_accepting(screen, answer); });
}

Updated open_invite(AuthScreens& screens, const std::optional<std::string>& link, const ApiClient& api) {
  // Starts from an empty screen, and must come before the check, which keeps its request in it. A
  // link that cannot be read stays in the field with its error.
  screens.invite = invite::InviteScreen{.link = link.value_or("")};
  return link ? read_invitation(*screens.invite, api) : Updated{zr_gui::focus("invite-link")};
}

Updated sign_in(AuthScreens& screens, const ApiClient& api) {
  // Worked out at each submit. A password of spaces counts as given, an address of spaces does
  // not.
  screens.show_required = text::is_blank(screens.email) || screens.password.empty();
  if (screens.show_required || screens.request.pending()) return {};
  screens.error.reset();
  return {ask_server<LoginFinished>(api, screens.request, SignInError::Server,
                                    [email = screens.email, password = screens.password](const ApiClient& client) {
                                      return requests::sign_in(client, email, password);
                                    })};
}

Updated finish_sign_in(AuthScreens& screens, LoginFinished& answer) {
  if (!screens.request.finish(answer.token)) return {};
  if (answer.result) return {.signed_in = std::move(*answer.result)};
  screens.error = answer.result.error();
  // Only these three are logged; the rest are just shown.
  if (screens.error == SignInError::Server || screens.error == SignInError::Unknown ||
      screens.error == SignInError::Unreadable)
    log_failure("login", "the sign-in failed", *screens.error);
  // It comes under the button, which in a short window may be the window's foot already.
  return {zr_gui::reveal(login_error_id)};
}

// Wraps round: after slide 3, 4 % 4 gives 0. `NextSlide` adds 0 while the pointer is over the
// slides, so they stand still.
Updated show_slide(AuthScreens& screens, std::size_t index) {
  screens.slide = index % slide_count;
  return {};
}

/// So that the user can type at once in the screen that is shown now.
Outcome focus_shown(const AuthScreens& screens) {
  // Asks in the same order as the view, so the focus goes to the screen that is drawn.
  if (screens.invite) return {};
  if (screens.forgot) return zr_gui::focus("forgot-email");
  return zr_gui::focus(screens.remembered ? "login-password" : "login-email");
}

}  // namespace

Updated update(AuthScreens& screens, Message message, const ApiClient& api) {
  return match(
      std::move(message), [&](EmailChanged&& typed) { return set(screens.email, typed.text); },
      [&](PasswordChanged&& typed) { return set(screens.password, typed.text); },
      [&](Submit&&) { return sign_in(screens, api); },
      [&](LoginFinished&& answer) { return finish_sign_in(screens, answer); },
      [&](NotYou&&) {
        // Drops the typed password, the error and the request along with the account. The
        // preference must be cleared as well, or the account would still be remembered there.
        // `focus_shown` then finds no account and chooses the address field.
        screens = AuthScreens();
        return Updated{
            Outcome(ask::Prefer{[](zr_session::Preferences& preferences) { preferences.remembered.reset(); }}) +
            focus_shown(screens)};
      },
      [&](NextSlide&&) { return show_slide(screens, screens.slide + !screens.slides_hovered); },
      [&](ShowSlide&& shown) { return show_slide(screens, shown.index); },
      [&](SlidesHovered&& pointer) { return screens.slides_hovered = pointer.hovered, Updated{}; },
      [&](ask::OpenLink&& link) { return Updated{std::move(link)}; },
      [&](OpenInvite&& opened) { return open_invite(screens, opened.link, api); },
      [&](OpenForgot&& opened) {
        // Takes over the address already typed in the sign-in.
        screens.forgot = forgot::ForgotScreen{std::string(text::trim(screens.email)), opened.language};
        return Updated{zr_gui::focus("forgot-email")};
      },
      [&](Back&&) {
        // Closes the invitation first, as it lies on top; a forgotten-password screen under it
        // comes back, and the next `Back` closes that one.
        screens.invite ? screens.invite.reset() : screens.forgot.reset();
        return Updated{focus_shown(screens)};
      },
      [&](invite::Message&& inner) {
        // An answer that comes after its screen was closed ends here.
        return screens.invite ? update_invite(*screens.invite, std::move(inner), api) : Updated{};
      },
      [&](forgot::Message&& inner) {
        return screens.forgot ? update_forgot(*screens.forgot, std::move(inner), api) : Updated{};
      });
}

}  // namespace zr_desktop::screens::auth
