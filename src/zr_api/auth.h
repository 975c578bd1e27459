#pragma once

#include "zr_api/client.h"
#include "zr_api/types/account.h"
#include "zr_core/language.h"

/// The requests that come before a session, and so carry no token. An error's name ends its text's key.
namespace zr_api::auth {

/// `Unreadable`: the answer came, but was longer, or took more memory to read, than any that the program reads.
enum class SignInError { InvalidCredentials, OfficeAccount, Offline, Server, Unknown, Unreadable };
constexpr auto describe(Tag<SignInError>) {
  return enumeration("invalid_credentials", "office_account", "offline", "server", "unknown", "unreadable");
}

enum class InviteError { Invalid, Expired, Used, Revoked, EmailInUse, InvalidPassword, Offline, Server };
constexpr auto describe(Tag<InviteError>) {
  return enumeration("invalid", "expired", "used", "revoked", "email_in_use", "invalid_password", "offline", "server");
}

struct ResetError {
  enum class Kind { InvalidEmail, TooManyAttempts, Offline, Server };

  Kind kind;
  /// To wait after too many attempts.
  std::uint32_t minutes = 0;

  bool operator==(const ResetError&) const = default;
};
constexpr auto describe(Tag<ResetError::Kind>) {
  return enumeration("invalid_email", "too_many_attempts", "offline", "server");
}

/// For logs.
std::string error_text(SignInError error);
std::string error_text(InviteError error);
std::string error_text(ResetError error);

zr_base::Result<Session, SignInError> sign_in(const ApiClient& api, std::string_view email, std::string_view password);
zr_base::Result<void, ResetError> request_password_reset(const ApiClient& api, std::string_view email,
                                                         zr_core::Language language);
zr_base::Result<Invitation, InviteError> get_invitation(const ApiClient& api, const std::string& token);
zr_base::Result<Session, InviteError> accept_invitation(const ApiClient& api, const std::string& token,
                                                        std::string_view password);

/// Of a link, or of a token on its own.
std::optional<std::string> invite_token_from_link(std::string_view link);

}  // namespace zr_api::auth
