#pragma once

#include "zr_desktop/app/section_routes.h"

namespace zr_desktop::app::sections {

struct Sections {};

}  // namespace zr_desktop::app::sections
