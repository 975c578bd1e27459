#pragma once

#include "zr_desktop/screens/reports/state.h"

namespace zr_desktop::screens::reports {

std::string dimension_name(const Translations& t, ReportDimension dimension);
/// The table's own dimension decides how its rows read and where they lead; the arrangement asked only marks the sort,
/// and the one answered, which the rows are in, is what a screen reader is told.
Element table_view(const zr_api::Table& table, Arrangement arrangement, Arrangement answered, const ViewContext& ctx,
                   const Send<Message>& send);

}  // namespace zr_desktop::screens::reports
