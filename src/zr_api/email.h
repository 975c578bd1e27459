#pragma once

#include <variant>

#include "zr_api/files.h"

namespace zr_api::email {

/// An order's id, the ERP note number of an imported one, or one that is not sent yet.
using EmailSource = std::variant<std::string, std::int64_t, OrderDocument>;

struct EmailRequest {
  EmailSource source;
  std::vector<std::string> to;
  std::string subject;
  std::string message;
  std::vector<ExportFormat> attachments;
  zr_core::Language language;
};

/// Here 503 means that the office has not set e-mail up, and 429 that the user has sent too many.
Answer<> send_order_email(const ApiClient& api, const EmailRequest& request);

}  // namespace zr_api::email
