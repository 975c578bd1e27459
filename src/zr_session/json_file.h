#pragma once

#include <filesystem>

#include "zr_api/types/account.h"
#include "zr_base/result.h"
#include "zr_session/marks.h"
#include "zr_session/preferences.h"

/// The small kept files. Loading never fails: a file that is missing or broken gives the record's defaults.
/// Saving leaves the file either as it was or wholly new.
namespace zr_session::json_file {

Preferences load_preferences(const std::filesystem::path& path);
zr_base::Result<> save_preferences(const std::filesystem::path& path, const Preferences& preferences);

NoticeMarks load_notice_marks(const std::filesystem::path& path);
zr_base::Result<> save_notice_marks(const std::filesystem::path& path, const NoticeMarks& marks);

StockAlertMarks load_stock_alert_marks(const std::filesystem::path& path);
zr_base::Result<> save_stock_alert_marks(const std::filesystem::path& path, const StockAlertMarks& marks);

zr_api::MonitoringConfig load_monitoring_config(const std::filesystem::path& path);
zr_base::Result<> save_monitoring_config(const std::filesystem::path& path, const zr_api::MonitoringConfig& config);

}  // namespace zr_session::json_file
