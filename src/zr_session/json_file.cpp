/*
 * Loads and saves small records as indented JSON, one pair of functions for each kind. All pairs
 * share the load and save templates, which differ only by record type. The monitoring settings
 * also pass through a rounding step in both directions, so that what is loaded matches what is
 * saved.
 */
#include "zr_session/json_file.h"

#include <cmath>

#include <fmt/format.h>

#include "zr_base/log.h"
#include "zr_base/path.h"
#include "zr_base/record.h"
#include "zr_base/text.h"
#include "zr_platform/files.h"

namespace zr_session::json_file {
namespace {

using std::filesystem::path;
using zr_api::MonitoringConfig;
using zr_base::Result;

void warn(std::string_view message, const std::string& error, const path& file) {
  zr_base::log::warn("zr_session::json_file", message, {{"error", error}, {"path", zr_base::to_utf8(file)}});
}

template <class Record>
Record load(const path& file) {
  const auto text = zr_platform::read_file(file);
  if (!text) warn("a kept file cannot be read", text.error(), file);
  // A failed read has been warned of above; a file that is absent gives the defaults silently.
  if (!text || !*text) return {};
  auto record = zr_base::from_json_text<Record>(**text);
  if (!record) warn("a kept file does not parse", record.error(), file);
  // A file that does not parse gives a whole default record, not the fields that could be read.
  return std::move(record).value_or(Record{});
}

template <class Record>
Result<> save(const path& file, const Record& record) {
  return zr_platform::replace_file(file, zr_base::to_json_text(record, zr_base::Layout::Indented));
}

/// The monitoring client takes its sample rate in single precision: it is kept so, as the nearest double to the
/// shortest decimal of that single, which is how it is written.
MonitoringConfig in_single_precision(MonitoringConfig config) {
  // For 0.1 the single widens to about 0.10000000149, but its shortest decimal is "0.1", which
  // parses back to the double 0.1. A rate that is not finite is left as it came.
  const auto single = static_cast<float>(config.traces_sample_rate);
  if (std::isfinite(single))
    config.traces_sample_rate = zr_base::text::parse_float(fmt::format("{}", single)).value_or(single);
  return config;
}

}  // namespace

Preferences load_preferences(const path& file) { return load<Preferences>(file); }
Result<> save_preferences(const path& file, const Preferences& preferences) { return save(file, preferences); }

NoticeMarks load_notice_marks(const path& file) { return load<NoticeMarks>(file); }
Result<> save_notice_marks(const path& file, const NoticeMarks& marks) { return save(file, marks); }

StockAlertMarks load_stock_alert_marks(const path& file) { return load<StockAlertMarks>(file); }
Result<> save_stock_alert_marks(const path& file, const StockAlertMarks& marks) { return save(file, marks); }

// Rounded here too, for a file that holds more digits: 0.123456789 loads as 0.12345679.
MonitoringConfig load_monitoring_config(const path& file) { return in_single_precision(load<MonitoringConfig>(file)); }
Result<> save_monitoring_config(const path& file, const MonitoringConfig& config) {
  return save(file, in_single_precision(config));
}

}  // namespace zr_session::json_file
