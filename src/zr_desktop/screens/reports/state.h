/*
 * Holds what the reports screen knows and the messages that move it. The filters, the arrangement
 * and the limit make up the question, and `table` keeps the answer along with the filters and
 * arrangement last asked. An export has its own request and flags, so it can run beside a load of
 * the table.
 */
#pragma once

#include "zr_desktop/screens/shared/reports/filters.h"
#include "zr_desktop/screens/shared/reports/report.h"

namespace zr_desktop::screens::reports {

using zr_api::ExportFormat;
using zr_api::ReportDimension;
using zr_api::ReportSortKey;

inline constexpr std::uint32_t rows_per_load = 50;
// Loading more adds 50 rows to the limit until it stops here: 50, 100, 150 and so on, with the
// ninth step reaching 500.
inline constexpr std::uint32_t most_rows = 500;

/// How the sales are grouped and ordered.
struct Arrangement {
  ReportDimension dimension = ReportDimension::Customer;
  ReportSortKey sort = ReportSortKey::Value;
  bool descending = true;

  bool operator==(const Arrangement&) const = default;
};

struct ReportsSection {
  filters::State filters;
  Arrangement arrangement;
  std::uint32_t limit = rows_per_load;
  Report<zr_api::Table, std::pair<zr_api::ReportFilters, Arrangement>> table;

  // Set while an export is under way, and empty otherwise.
  std::optional<ExportFormat> exporting;
  Request export_request;
  /// Of the last export, until the next starts.
  bool export_failed = false;
  bool export_unreadable = false;  ///< Its answer could not be read.
};

struct TableLoaded : Reply<zr_api::Table> {};
struct LoadMore {};
struct Retry {};
struct Export {
  ExportFormat format;
};
struct Exported : Reply<zr_api::DownloadedFile> {};

using Message = std::variant<TableLoaded, ReportDimension, ReportSortKey, LoadMore, Retry, filters::Message, Export,
                             Exported, SaveResult, Command, CloseAll>;
using Outcome = OutcomeOf<Message>;

}  // namespace zr_desktop::screens::reports
