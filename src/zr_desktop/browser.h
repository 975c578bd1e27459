#pragma once

#include <string_view>

namespace zr_desktop::browser {

/// Only a web address is opened; anything else, and any failure, is logged.
void open_link(std::string_view link);

}  // namespace zr_desktop::browser
