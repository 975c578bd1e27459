/*
 * Holds what the dashboard remembers between messages, and lists the messages that can change it.
 * Each report is filled by its own answer, and update() finds the report by the type of the
 * message, so the record types in Message have to stay distinct.
 */
#pragma once

#include "zr_desktop/screens/dashboard/compare.h"
#include "zr_desktop/screens/shared/reports/filters.h"
#include "zr_desktop/screens/shared/reports/report.h"

namespace zr_desktop::screens::dashboard {

namespace filters = reports::filters;
using reports::Report;

using Origins = std::vector<zr_api::OriginShare>;

enum class LapsedTab { Quarter, Semester };

struct DashboardSection {
  filters::State filters;

  Report<zr_api::Overview> overview;
  Report<zr_api::OrderMarks> order_marks;
  Report<zr_api::Rankings> rankings;
  Report<zr_api::Regions> regions;
  Report<Origins> origins;
  Report<zr_api::Portfolio> portfolio;
  Report<zr_api::LapsedCustomers> lapsed;

  // Kept outside the report, so a new answer leaves the chosen tab as it is.
  LapsedTab lapsed_tab = LapsedTab::Quarter;
  // While this is set, view() shows the comparison in place of the page.
  std::optional<compare::ComparePeriods> compare;
};

// A named type around the reply, so that each record gives Message an alternative of its own.
template <class Record>
struct Loaded : Reply<Record> {};

using Message =
    std::variant<Loaded<zr_api::Overview>, Loaded<zr_api::OrderMarks>, Loaded<zr_api::Rankings>,
                 Loaded<zr_api::Regions>, Loaded<Origins>, Loaded<zr_api::Portfolio>, Loaded<zr_api::LapsedCustomers>,
                 filters::Message, Command, LapsedTab, compare::Message, CloseAll>;
using Outcome = OutcomeOf<Message>;

}  // namespace zr_desktop::screens::dashboard
