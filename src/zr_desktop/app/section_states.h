#pragma once

#include "zr_desktop/app/section_routes.h"
#include "zr_desktop/screens/dashboard/state.h"
#include "zr_desktop/screens/reports/state.h"

namespace zr_desktop::app::sections {

struct Sections {
  screens::dashboard::DashboardSection dashboard;
  screens::reports::ReportsSection reports;
};

}  // namespace zr_desktop::app::sections
