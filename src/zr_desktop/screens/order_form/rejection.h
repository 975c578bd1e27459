#pragma once

#include "zr_desktop/i18n/translations.h"

namespace zr_desktop::screens::order_form {

/// Why the server refused an order: the text of its code, else the server's own words.
std::string rejection_text(const i18n::Translations& t, const std::optional<std::string>& reason_code,
                           const std::optional<std::string>& reason);

}  // namespace zr_desktop::screens::order_form
