/*
 * Sends one order e-mail as a hand-assembled JSON body through the client's authorized fetch, and
 * reports only success or the failure.
 */
#include "zr_api/email.h"

#include <fmt/format.h>

#include "zr_base/match.h"
#include "zr_base/record.h"
#include "zr_base/text.h"

namespace zr_api::email {

Answer<> send_order_email(const ApiClient& api, const EmailRequest& request) {
  using zr_base::to_json_text;
  // Each branch gives the value of "kind" plus one further member, which the braces below enclose:
  // note 42 becomes {"kind":"imported","nunota":42}.
  const std::string source = zr_base::match(
      request.source, [](const std::string& id) { return R"("app","id":)" + to_json_text(id); },
      [](std::int64_t nunota) { return R"("imported","nunota":)" + to_json_text(nunota); },
      [](const OrderDocument& document) { return R"("document","document":)" + to_json_text(document); });
  // Unlike every other request, this one has its language in lower case.
  const std::string body =
      fmt::format(R"({{"source":{{"kind":{}}},"to":{},"subject":{},"message":{},"attachments":{},"language":"{}"}})",
                  source, to_json_text(request.to), to_json_text(request.subject), to_json_text(request.message),
                  to_json_text(request.attachments), zr_base::text::ascii_lower(zr_base::enum_name(request.language)));
  // The path given first only names the call in errors; fetch fails on a status outside 2xx.
  ZR_TRY(api.fetch("/api/orders/email", api.authorize({api.endpoint({"api", "orders", "email"}).text(), body}),
                   ReadBody::Never));
  return {};
}

}  // namespace zr_api::email
