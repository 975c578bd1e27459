#pragma once

#include "zr_api/auth.h"
#include "zr_desktop/screens/screen.h"
#include "zr_session/preferences.h"

/// The screens of a window in which nobody is signed in.
namespace zr_desktop::screens::auth {

using zr_api::Session;
using zr_api::auth::InviteError;
using zr_api::auth::ResetError;
using zr_api::auth::SignInError;

template <class T, class Error>
struct Answered {
  Token token;
  zr_base::Result<T, Error> result;
};

namespace forgot {

struct ForgotScreen {
  std::string email;
  zr_core::Language language;
  /// The address of the latest request.
  std::string asked;
  std::optional<zr_base::Result<void, ResetError>> status;
  Request request;
};

struct EmailChanged {
  std::string text;
};
struct Submit {};
using ResetFinished = Answered<void, ResetError>;
using Message = std::variant<EmailChanged, Submit, ResetFinished>;

}  // namespace forgot

namespace invite {

inline constexpr std::size_t least_password_length = 8;

struct InviteScreen {
  std::string link, password, confirmation, token;
  bool link_invalid = false;
  Request reading;
  /// None while the link is asked for or checked.
  std::optional<zr_base::Result<zr_api::Invitation, InviteError>> invitation;
  /// From the first submit on, the fields show what is wrong with them.
  bool tried = false;
  Request accepting;
  std::optional<InviteError> submit_error;
};

struct LinkChanged {
  std::string text;
};
struct OpenLink {};
using Loaded = Answered<zr_api::Invitation, InviteError>;
struct PasswordChanged {
  std::string text;
};
struct ConfirmationChanged {
  std::string text;
};
struct Submit {};
using Accepted = Answered<Session, InviteError>;
using Message = std::variant<LinkChanged, OpenLink, Loaded, PasswordChanged, ConfirmationChanged, Submit, Accepted>;

}  // namespace invite

inline constexpr std::size_t slide_count = 4;
/// The place under the sign-in button where its error comes.
inline constexpr const char* login_error_id = "login-error";

struct AuthScreens {
  explicit AuthScreens(std::optional<zr_session::Remembered> account = {})
      : email(account ? account->email : ""), remembered(std::move(account)) {}

  std::string email, password;
  std::optional<zr_session::Remembered> remembered;
  bool show_required = false;
  Request request;
  std::optional<SignInError> error;
  /// The office ended the session of the remembered account: said over the sign-in, with how much waits on this
  /// computer to be sent once the same account signs in again.
  std::optional<std::uint64_t> ended_with_waiting;

  std::size_t slide = 0;
  bool slides_hovered = false;
  /// Shown in the place of the forgotten-password screen, which is shown in the place of the login.
  std::optional<invite::InviteScreen> invite;
  std::optional<forgot::ForgotScreen> forgot;
};

struct EmailChanged {
  std::string text;
};
struct PasswordChanged {
  std::string text;
};
struct Submit {};
struct NotYou {};
using LoginFinished = Answered<Session, SignInError>;
struct NextSlide {};
struct ShowSlide {
  std::size_t index;
};
struct SlidesHovered {
  bool hovered;
};
/// With a link it is checked at once.
struct OpenInvite {
  std::optional<std::string> link;
};
struct OpenForgot {
  zr_core::Language language;
};
/// Closes the screen that is shown.
struct Back {};

using Message =
    std::variant<EmailChanged, PasswordChanged, Submit, NotYou, LoginFinished, NextSlide, ShowSlide, SlidesHovered,
                 ask::OpenLink, OpenInvite, OpenForgot, Back, invite::Message, forgot::Message>;
using Outcome = OutcomeOf<Message>;

struct Updated {
  Outcome outcome;
  std::optional<Session> signed_in;
};

Updated update(AuthScreens& screens, Message message, const zr_api::ApiClient& api);
Element view(const AuthScreens& screens, const Translations& t, zr_gui::Size room, Send<Message> send);

}  // namespace zr_desktop::screens::auth
