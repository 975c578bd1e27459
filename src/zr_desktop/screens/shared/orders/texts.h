#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "zr_api/types/account.h"
#include "zr_desktop/i18n/translations.h"
#include "zr_desktop/screens/shared/words.h"

/// How the facts of an order are worded.
namespace zr_desktop::screens::orders {

/// "2 × R$ 10,00"
std::string quantity_times_price(double quantity, double unit_price);

// In the machine's time zone. A text that is no timestamp stays as it is.
std::string local_date(std::string_view timestamp, zr_core::Language language);
std::string local_date_time(std::string_view timestamp, zr_core::Language language);

std::string seller_text(const zr_api::SubRepName& seller);
/// "Name (#code)", or "#code" without a name.
std::string code_and_name(const std::optional<std::string>& name, std::string_view code);
/// Of a fraction of the line's price; none when it rounds to nothing.
std::optional<std::string> line_discount_text(const i18n::Translations& t, double discount);
std::string discount_total_text(const i18n::Translations& t, double gross, double discount);

}  // namespace zr_desktop::screens::orders
