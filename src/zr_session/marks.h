#pragma once

#include <optional>
#include <string>
#include <vector>

#include "zr_base/describe.h"

namespace zr_session {

using namespace zr_base::describing;

/// Ids of notices: an announcement's own, or "stock-alerts:KIND:DAY".
struct NoticeMarks {
  std::vector<std::string> read;
  /// None until something is first recorded, which is not the same as empty.
  std::optional<std::vector<std::string>> seen;
  std::vector<std::string> deleted;
  /// Banners that the user closed.
  std::vector<std::string> dismissed;

  bool operator==(const NoticeMarks&) const = default;
};

constexpr auto describe(Tag<NoticeMarks>) {
  using R = NoticeMarks;
  return record("NoticeMarks", defaulted("read", &R::read), defaulted("seen", &R::seen),
                defaulted("deleted", &R::deleted), defaulted("dismissed", &R::dismissed));
}

/// The stock alerts of one kind and day.
struct StockLine {
  std::string kind;
  std::string day;
  std::vector<std::string> names;
  /// When it was recorded, as RFC 3339.
  std::string at;

  bool operator==(const StockLine&) const = default;
};

constexpr auto describe(Tag<StockLine>) {
  using R = StockLine;
  return record("StockLine", required("kind", &R::kind), required("day", &R::day), required("names", &R::names),
                required("at", &R::at));
}

struct StockAlertMarks {
  /// Takes the place of the line of the same kind and day, or else goes last.
  void put_line(StockLine line);

  /// Alerts up to here have been announced.
  std::optional<std::string> told_up_to;
  std::vector<StockLine> lines;

  bool operator==(const StockAlertMarks&) const = default;
};

constexpr auto describe(Tag<StockAlertMarks>) {
  using R = StockAlertMarks;
  return record("StockAlertMarks", defaulted("toldUpTo", &R::told_up_to), defaulted("lines", &R::lines));
}

}  // namespace zr_session
