#pragma once

#include <string>
#include <string_view>

#include "zr_base/result.h"

namespace zr_test {

/// `BACKOFFICE_URL`, or the address of a stand-in that is started at the first call and ends with this process.
const std::string& backoffice_address();

/// The body of the answer to one of the stand-in's controls.
zr_base::Result<std::string> post_control(const std::string& address, std::string_view name, std::string_view input);

}  // namespace zr_test
