/*
 * Sends the requests made before a session exists and turns each answer into a value or a small
 * error that callers can branch on. Requests go through exchange, which reduces a transport
 * failure to either no answer or a bare status, so no answer is ruled out first and the status
 * decides next. The invitation calls share invitation_answer, while sign-in and password reset map
 * statuses themselves. invite_token_from_link needs no network and extracts a token from pasted
 * text.
 */
#include "zr_api/auth.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "zr_base/record.h"
#include "zr_base/text.h"

namespace zr_api::auth {
namespace {

namespace text = zr_base::text;
using zr_base::fail;
using zr_base::Json;
using zr_base::json_text;

/// None when no answer began. One whose body broke off has its status and an empty body; `unread` tells one whose body
/// was longer than any answer, or found no room beside the others being read.
std::optional<HttpResponse> exchange(const ApiClient& api, std::vector<std::string> segments,
                                     std::optional<std::string> body, ReadBody read_body = ReadBody::Always,
                                     bool* unread = nullptr) {
  // The request does not pass through ApiClient::authorize, so it has no bearer token even if the
  // client holds one.
  segments.insert(segments.begin(), {"api", "auth"});
  auto response = api.send({.url = api.endpoint(segments).text(), .body = std::move(body), .read_body = read_body});
  if (response) return std::move(*response);
  // Written only when the send failed, so the caller must start the flag at false.
  if (unread) *unread = response.error().too_large || response.error().crowded;
  return response.error().status ? std::optional(HttpResponse{response.error().status}) : std::nullopt;
}

std::uint32_t minutes_to_wait(HttpResponse& response) {
  // Rounds up, so the wait is not cut short: 60 seconds give 119 / 60 = 1 minute, 61 give 120 / 60
  // = 2. A header that is missing, unparsable, zero, negative or beyond 32 bits gives 1.
  const auto seconds = text::parse_integer(response.headers["retry-after"]).value_or(0);
  return seconds > 0 && seconds <= UINT32_MAX ? static_cast<std::uint32_t>((seconds + 59) / 60) : 1;
}

template <class T>
zr_base::Result<T, InviteError> invitation_answer(const std::optional<HttpResponse>& response) {
  if (!response) return fail(InviteError::Offline);
  // An unparsable body becomes null, on which find returns end(), so a refusal without a readable
  // code ends as Server.
  Json body = zr_base::parse_answer_json(response->body).value_or(nullptr);
  if (response->ok())
    return zr_base::from_json<T>(std::move(body)).map_error([](auto&&) { return InviteError::Server; });
  const auto code = body.find("code");
  const auto named = code != body.end() && code->is_string()
                         ? zr_base::enum_named<InviteError>(code->get<std::string>())
                         : std::nullopt;
  // Offline is kept for the case of no answer; a server that sends that name as its code is
  // reported as Server.
  return fail(named && named != InviteError::Offline ? *named : InviteError::Server);
}

constexpr auto offline_text = "the server could not be reached", server_text = "the server failed";

}  // namespace

// The text is picked by the enumerator's position, so the array must keep the order and length of
// the enum.
std::string error_text(SignInError error) {
  return std::array{"the credentials were refused", "the account is the office's", offline_text, server_text,
                    "the sign-in failed",           "the answer could not be read"}[static_cast<int>(error)];
}

std::string error_text(InviteError error) {
  return std::array{"the invitation is not valid",
                    "the invitation expired",
                    "the invitation was used",
                    "the invitation was replaced",
                    "the e-mail has another account",
                    "the password is too short",
                    offline_text,
                    server_text}[static_cast<int>(error)];
}

std::string error_text(ResetError error) {
  const std::array texts{"not an e-mail", "too many requests; wait {} min", offline_text, server_text};
  // The format is chosen at run time, so fmt cannot check it while compiling. Texts without a
  // placeholder ignore the minutes.
  return fmt::format(fmt::runtime(texts[static_cast<int>(error.kind)]), error.minutes);
}

zr_base::Result<Session, SignInError> sign_in(const ApiClient& api, std::string_view email, std::string_view password) {
  // json_text supplies the quotes and escapes, hence the bare placeholders. The e-mail is trimmed,
  // but the password is sent exactly as typed.
  const auto body = fmt::format(R"({{"email":{},"password":{},"client":"desktop"}})", json_text(text::trim(email)),
                                json_text(password));
  bool unread = false;
  const auto response = exchange(api, {"login"}, body, ReadBody::OnSuccess, &unread);
  if (!response) return fail(SignInError::Offline);
  if (unread && response->ok()) return fail(SignInError::Unreadable);
  if (response->ok()) {
    auto answer = zr_base::parse_answer_json(response->body);
    // A body refused by a bound or crowded out is Unreadable. A broken one goes on as null, and if
    // that does not fit Session the result is Server.
    if (!answer && answer.error().kind != zr_base::JsonFault::Kind::Broken) return fail(SignInError::Unreadable);
    return zr_base::from_json<Session>(std::move(answer).value_or(Json())).map_error([](auto&&) {
      return SignInError::Server;
    });
  }
  if (response->status == 400 || response->status == 401) return fail(SignInError::InvalidCredentials);
  if (response->status == 403) return fail(SignInError::OfficeAccount);
  // A 503 gives Server; a status with no case of its own, such as 404, gives Unknown.
  return fail(response->status >= 500 ? SignInError::Server : SignInError::Unknown);
}

zr_base::Result<void, ResetError> request_password_reset(const ApiClient& api, std::string_view email,
                                                         zr_core::Language language) {
  using enum ResetError::Kind;
  auto response =
      exchange(api, {"password-resets"},
               json_text({{"email", text::trim(email)}, {"lang", zr_base::enum_name(language)}}), ReadBody::Never);
  if (!response) return fail(ResetError{Offline});
  if (response->ok()) return {};
  if (response->status == 429) return fail(ResetError{TooManyAttempts, minutes_to_wait(*response)});
  // Unlike sign-in, this has no Unknown: a 404 counts as Server too.
  return fail(ResetError{response->status == 400 ? InvalidEmail : Server});
}

zr_base::Result<Invitation, InviteError> get_invitation(const ApiClient& api, const std::string& token) {
  return invitation_answer<Invitation>(exchange(api, {"invitations", token}, std::nullopt));
}

zr_base::Result<Session, InviteError> accept_invitation(const ApiClient& api, const std::string& token,
                                                        std::string_view password) {
  return invitation_answer<Session>(exchange(api, {"invitations", token}, json_text({{"password", password}})));
}

std::optional<std::string> invite_token_from_link(std::string_view link) {
  constexpr std::string_view marker = "/invite/";
  auto token = text::trim(link);
  // The last marker wins, and text with a slash but no marker is rejected rather than taken for a
  // bare token.
  if (const auto at = token.rfind(marker); at != token.npos)
    token.remove_prefix(at + marker.size());
  else if (text::contains(token, "/"))
    return std::nullopt;
  // Drops what follows the token, so "/invite/TOKEN?x=1" leaves TOKEN. With no such character,
  // find_first_of gives npos and substr keeps everything.
  token = token.substr(0, token.find_first_of("#/?"));
  const auto is_allowed = [](char c) {
    return text::is_ascii_letter(c) || text::is_ascii_digit(c) || c == '-' || c == '_';
  };
  if (token.size() < 20 || token.size() > 100 || !std::ranges::all_of(token, is_allowed)) return std::nullopt;
  return std::string(token);
}

}  // namespace zr_api::auth
