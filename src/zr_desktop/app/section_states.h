#pragma once

#include "zr_desktop/app/section_routes.h"
#include "zr_desktop/screens/announcement/announcement.h"
#include "zr_desktop/screens/customers/state.h"
#include "zr_desktop/screens/dashboard/state.h"
#include "zr_desktop/screens/notices/notices.h"
#include "zr_desktop/screens/orders/state.h"
#include "zr_desktop/screens/reports/state.h"
#include "zr_desktop/screens/settings/settings.h"

namespace zr_desktop::app::sections {

struct Sections {
  screens::customers::CustomersSection customers;
  screens::dashboard::DashboardSection dashboard;
  screens::orders::OrdersScreen orders;
  screens::reports::ReportsSection reports;
  screens::notices::Notices notices;
  screens::announcement::AnnouncementScreen announcement;
  screens::settings::SettingsScreen settings;
};

}  // namespace zr_desktop::app::sections
