#include "zr_api/email.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "zr_base/json.h"
#include "zr_base/match.h"
#include "zr_base/record.h"
#include "zr_base/text.h"

namespace zr_api::email {
namespace {

constexpr std::string_view call = "/api/orders/email";

/// The most of a failure's body that is read: room for the office's reason, and no more.
constexpr std::uint64_t most_reason_bytes = 64 << 10;

std::optional<std::string> text_at(const zr_base::Json& body, const char* key) {
  const auto found = body.is_object() ? body.find(key) : body.end();
  return found != body.end() && found->is_string() ? std::optional(found->get<std::string>()) : std::nullopt;
}

/// Its status says what it is; the office may say why in a JSON object of a code and a message.
EmailError refusal(const HttpResponse& response) {
  EmailError failure{failed(call, ApiError::with_status(response.status)).value()};
  const auto body = zr_base::parse_answer_json(response.body);
  if (!body) return failure;
  failure.reason_code = text_at(*body, "code");
  failure.reason = text_at(*body, "message");
  if (failure.reason && zr_base::text::is_blank(*failure.reason)) failure.reason.reset();
  return failure;
}

}  // namespace

zr_base::Result<void, EmailError> send_order_email(const ApiClient& api, const EmailRequest& request) {
  using zr_base::to_json_text;
  const std::string source = zr_base::match(
      request.source, [](const std::string& id) { return R"("app","id":)" + to_json_text(id); },
      [](std::int64_t nunota) { return R"("imported","nunota":)" + to_json_text(nunota); },
      [](const OrderDocument& document) { return R"("document","document":)" + to_json_text(document); });
  // Unlike every other request, this one has its language in lower case.
  const std::string body =
      fmt::format(R"({{"source":{{"kind":{}}},"to":{},"subject":{},"message":{},"attachments":{},"language":"{}"}})",
                  source, to_json_text(request.to), to_json_text(request.subject), to_json_text(request.message),
                  to_json_text(request.attachments), zr_base::text::ascii_lower(zr_base::enum_name(request.language)));
  HttpRequest sent = api.authorize({api.endpoint({"api", "orders", "email"}).text(), body});
  sent.most_body_bytes = most_reason_bytes;
  const auto response = api.send(sent);
  const int status = response ? response->status : response.error().status;
  if (status >= 200 && status < 300) {
    api.transport()->note_answered();
    return {};
  }
  if (!response) {
    EmailError failure{failed(call, ApiError::unreachable(response.error())).value()};
    failure.unreadable = response.error().too_large;
    return zr_base::fail(std::move(failure));
  }
  api.transport()->note_answered();
  return zr_base::fail(refusal(*response));
}

}  // namespace zr_api::email
