#pragma once

#include "zr_desktop/screens/reports/state.h"

namespace zr_desktop::screens::reports {

std::string dimension_name(const Translations& t, ReportDimension dimension);
/// The table's own dimension decides how its rows read and where they lead; the arrangement only marks the sort.
Element table_view(const zr_api::Table& table, Arrangement arrangement, const ViewContext& ctx,
                   const Send<Message>& send);

}  // namespace zr_desktop::screens::reports
