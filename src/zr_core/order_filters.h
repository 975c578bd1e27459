#pragma once

#include "zr_core/dates.h"
#include "zr_core/orders.h"

namespace zr_core {

enum class PeriodPreset { All, Today, Last7, Last30, ThisMonth, LastMonth, Custom };
constexpr auto describe(Tag<PeriodPreset>) {
  return enumeration("all", "today", "last7", "last30", "thisMonth", "lastMonth", "custom");
}

enum class OrderSort { Newest, Oldest, Highest, Lowest };
constexpr auto describe(Tag<OrderSort>) { return enumeration("newest", "oldest", "highest", "lowest"); }

enum class OrderOrigin { Site, Office };
constexpr auto describe(Tag<OrderOrigin>) { return enumeration("site", "office"); }

/// How an order's status and ERP stage are shown.
enum class OrderLegend { Held, PendingSend, Sent, Refused, Awaiting, Released, Invoiced, Cancelled };
constexpr auto describe(Tag<OrderLegend>) {
  return enumeration("held", "pending_send", "sent", "refused", "awaiting", "released", "invoiced", "cancelled");
}

/// An empty list restricts nothing.
struct OrderFilters {
  PeriodPreset period = PeriodPreset::All;
  /// ISO dates, both included; only for a custom period.
  std::optional<std::string> from;
  std::optional<std::string> to;
  std::vector<OrderLegend> legends;
  std::optional<double> min_total;
  std::optional<double> max_total;
  std::vector<Branch> branches;
  /// "all", "mine", "team", or "sub:" and a sub-representative's id.
  std::string seller = "all";
  /// Only the server applies these.
  std::vector<OrderOrigin> origins;
  OrderSort sort = OrderSort::Newest;

  bool operator==(const OrderFilters&) const = default;
};

constexpr auto describe(Tag<OrderFilters>) {
  using R = OrderFilters;
  return record("OrderFilters", defaulted("period", &R::period), defaulted("from", &R::from), defaulted("to", &R::to),
                defaulted("legends", &R::legends), defaulted("minTotal", &R::min_total),
                defaulted("maxTotal", &R::max_total), defaulted("branches", &R::branches),
                defaulted("seller", &R::seller), defaulted("origins", &R::origins), defaulted("sort", &R::sort));
}

namespace order_filters {

DateRange period_range(const OrderFilters& filters, Date today);

OrderLegend status_legend(std::string_view status, std::optional<std::string_view> stage);
/// Whether "in review" is shown in the place of the legend.
bool is_in_review(OrderLegend legend, std::optional<std::string_view> price_review);

struct RowKey {
  /// An order's id, or the ERP note number of an imported one.
  std::string id;
  bool imported = false;
  bool team = false;

  bool operator==(const RowKey&) const = default;
};

RowKey parse_row_key(std::string_view key);

/// What the filter tests of an order that the server does not know yet.
struct FilterRow {
  std::string status;
  std::optional<std::string> sankhya_stage;
  std::optional<Branch> branch;
  std::string company_name, trade_name, customer_code, tax_id;
  std::optional<std::string> sub_rep_id;
  double total = 0;
  zr_base::clock::Millis created_at = 0;
};

/// The positions of the rows that pass, in the filter's order.
std::vector<std::size_t> apply(const std::vector<FilterRow>& rows, const OrderFilters& filters, std::string_view search,
                               Date today);

}  // namespace order_filters
}  // namespace zr_core
