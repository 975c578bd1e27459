/*
 * Keeps the states of the signed-in screens as members of one struct, so that a pointer to a
 * member, such as &Sections::orders, names a screen at compile time. Route uses that pointer to
 * pick the state that a message's update is given.
 */
#pragma once

#include "zr_desktop/app/section_routes.h"
#include "zr_desktop/screens/announcement/announcement.h"
#include "zr_desktop/screens/customers/state.h"
#include "zr_desktop/screens/dashboard/state.h"
#include "zr_desktop/screens/notices/notices.h"
#include "zr_desktop/screens/orders/state.h"
#include "zr_desktop/screens/products/state.h"
#include "zr_desktop/screens/reports/state.h"
#include "zr_desktop/screens/settings/settings.h"
#include "zr_desktop/screens/stock_alerts/state.h"

namespace zr_desktop::app::sections {

struct Sections {
  screens::customers::CustomersSection customers;
  screens::dashboard::DashboardSection dashboard;
  screens::orders::OrdersScreen orders;
  screens::reports::ReportsSection reports;
  screens::notices::Notices notices;
  screens::announcement::AnnouncementScreen announcement;
  screens::settings::SettingsScreen settings;
  screens::products::ProductsSection products;
  screens::stock_alerts::StockAlerts stock_alerts;
};

/// After each of their updates, the stock alerts hand their lines to the notices.
template <>
struct Route<&Sections::stock_alerts> {
  // Has to be declared before this Route is first used, or the general template would be taken
  // there.
  SectionMessage operator()(screens::stock_alerts::Message message) const;
};

}  // namespace zr_desktop::app::sections
