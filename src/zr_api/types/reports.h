/*
 * Holds the requests and results of the sales reports as they travel as JSON. ReportFilters states
 * what a report covers, and TableRequest adds the grouping, order and paging of a Table. The other
 * results cover figures with their changes and trend, rankings, regions, origins, the customer
 * portfolio, order marks and lapsed customers. The structs only carry values: nothing here
 * computes, sorts or checks them, so totals, shares and averages are as good as the code that
 * filled them.
 */
#pragma once

#include <vector>

#include "zr_api/types/common.h"

namespace zr_api {

enum class ReportPeriod { ThisMonth, LastMonth, Last30, Last90, ThisYear, Last12, All, Custom };
// Texts pair with enumerators by position, so the eight of them must stay in the order of
// ReportPeriod.
constexpr auto describe(Tag<ReportPeriod>) {
  return enumeration("thisMonth", "lastMonth", "last30", "last90", "thisYear", "last12", "all", "custom");
}

enum class ReportOrigin { All, Orders, Imported };
// Says which sales a report takes in. It is a different set from SalesOrigin, which labels
// results, although both have an "orders".
constexpr auto describe(Tag<ReportOrigin>) { return enumeration("all", "orders", "imported"); }

/// An empty list restricts nothing.
struct ReportFilters {
  ReportPeriod period = ReportPeriod::ThisMonth;
  // Both ends are optional and independent; nothing here checks that from comes before to or that
  // they fit the period.
  std::optional<std::string> from;
  std::optional<std::string> to;
  ReportOrigin origin = ReportOrigin::All;
  std::vector<Branch> branches;
  std::vector<std::int64_t> reps;
  // No choice of seller is the text "all" and not none, so test for that text rather than for an
  // empty one.
  std::string seller = "all";

  // The lists compare in order, so reps {1, 2} and {2, 1} are unequal. The dates count too,
  // whatever the period is.
  bool operator==(const ReportFilters&) const = default;
};

constexpr auto describe(Tag<ReportFilters>) {
  using R = ReportFilters;
  // Branches and reps are required, so a filter that restricts nothing still carries both as empty
  // lists.
  return record("ReportFilters", defaulted("period", &R::period), optional("from", &R::from), optional("to", &R::to),
                defaulted("origin", &R::origin), required("branches", &R::branches), required("reps", &R::reps),
                defaulted("seller", &R::seller));
}

struct Range {
  std::string from;
  std::string to;
};

constexpr auto describe(Tag<Range>) {
  return record("Range", required("from", &Range::from), required("to", &Range::to));
}

struct Figures {
  double sales = 0;
  // Counts are doubles here, while RankingRow has whole numbers. A double holds whole numbers
  // exactly up to 2^53, so a larger count would lose digits.
  double orders = 0;
  double average_ticket = 0;
  double customers = 0;
  double units = 0;
  double bonus = 0;
  // Has no counterpart in Changes, which covers the other six figures.
  double bonus_orders = 0;
};

constexpr auto describe(Tag<Figures>) {
  using R = Figures;
  return record("Figures", required("sales", &R::sales), required("orders", &R::orders),
                required("averageTicket", &R::average_ticket), required("customers", &R::customers),
                required("units", &R::units), required("bonus", &R::bonus), required("bonusOrders", &R::bonus_orders));
}

/// Like shares and coverage, these are ratios: 0.125 is 12.5 %. None when there was nothing before.
struct Changes {
  // Sales that go from 800 to 900 give (900 - 800) / 800 = 0.125. An earlier value of 0 would mean
  // dividing by zero, hence none.
  std::optional<double> sales;
  std::optional<double> orders;
  std::optional<double> average_ticket;
  std::optional<double> customers;
  std::optional<double> units;
  std::optional<double> bonus;
};

constexpr auto describe(Tag<Changes>) {
  using R = Changes;
  return record("Changes", optional("sales", &R::sales), optional("orders", &R::orders),
                optional("averageTicket", &R::average_ticket), optional("customers", &R::customers),
                optional("units", &R::units), optional("bonus", &R::bonus));
}

/// Its key is a day or a month.
struct TrendPoint {
  std::string key;
  double current = 0;
  // None means that there is no earlier value, which is not the same as an earlier value of 0.
  std::optional<double> previous;
};

constexpr auto describe(Tag<TrendPoint>) {
  using R = TrendPoint;
  return record("TrendPoint", required("key", &R::key), required("current", &R::current),
                optional("previous", &R::previous));
}

struct Trend {
  // A text and not an enumeration, so code that branches on it needs a path for an unexpected
  // value.
  std::string granularity;
  std::vector<TrendPoint> points;
};

constexpr auto describe(Tag<Trend>) {
  return record("Trend", required("granularity", &Trend::granularity), required("points", &Trend::points));
}

struct Overview {
  Range range;
  Range previous_range;
  // Check this before using the earlier figures. They are not optional, so an unfilled set of
  // zeros looks just like a period without sales.
  bool comparable = false;
  Figures current;
  Figures previous;
  Changes change;
  Trend trend;
};

constexpr auto describe(Tag<Overview>) {
  using R = Overview;
  return record("Overview", required("range", &R::range), required("previousRange", &R::previous_range),
                required("comparable", &R::comparable), required("current", &R::current),
                required("previous", &R::previous), required("change", &R::change), required("trend", &R::trend));
}

struct RankingRow {
  // May be none, so code that uses it to tell rows apart must handle a row without a key.
  std::optional<std::string> key;
  std::optional<std::string> label;
  std::optional<std::string> detail;
  double value = 0;
  double quantity = 0;
  std::int64_t orders = 0;
  // A ratio and not a percentage: 0.25 stands for 25 %, so multiply by 100 for display.
  double share = 0;
  std::string abc;
};

constexpr auto describe(Tag<RankingRow>) {
  using R = RankingRow;
  // Key, label and detail are declared optional here but defaulted in TableRow, so copying a line
  // between the two changes how the key is described.
  return record("RankingRow", optional("key", &R::key), optional("label", &R::label), optional("detail", &R::detail),
                required("value", &R::value), required("quantity", &R::quantity), required("orders", &R::orders),
                required("share", &R::share), required("abc", &R::abc));
}

struct Rankings {
  std::vector<RankingRow> customers;
  std::vector<RankingRow> products;
  std::vector<RankingRow> segments;
  std::vector<RankingRow> categories;
};

constexpr auto describe(Tag<Rankings>) {
  using R = Rankings;
  return record("Rankings", required("customers", &R::customers), required("products", &R::products),
                required("segments", &R::segments), required("categories", &R::categories));
}

struct RegionRow {
  // One type serves both lists in Regions, and state and city are each optional, so a row for a
  // state need not name a city.
  std::optional<std::string> state;
  std::optional<std::string> city;
  double sales = 0;
  std::int64_t orders = 0;
  std::int64_t customers = 0;
};

constexpr auto describe(Tag<RegionRow>) {
  using R = RegionRow;
  return record("RegionRow", optional("state", &R::state), optional("city", &R::city), required("sales", &R::sales),
                required("orders", &R::orders), required("customers", &R::customers));
}

struct Regions {
  std::vector<RegionRow> states;
  std::vector<RegionRow> cities;
};

constexpr auto describe(Tag<Regions>) {
  return record("Regions", required("states", &Regions::states), required("cities", &Regions::cities));
}

enum class SalesOrigin { Orders, Site, Office, Other };
// There are three texts for four enumerators: or_other() covers Other, which has no text of its
// own. Keep Other last, so that a new origin goes before it together with its text.
constexpr auto describe(Tag<SalesOrigin>) { return enumeration("orders", "site", "office").or_other(); }

struct OriginShare {
  // Has no starting value, unlike the numbers below, so set it before it is read.
  SalesOrigin origin;
  double value = 0;
  std::int64_t orders = 0;
  double share = 0;
};

constexpr auto describe(Tag<OriginShare>) {
  using R = OriginShare;
  return record("OriginShare", required("origin", &R::origin), required("value", &R::value),
                required("orders", &R::orders), required("share", &R::share));
}

struct Band {
  std::string band;
  std::int64_t customers = 0;
};

constexpr auto describe(Tag<Band>) {
  return record("Band", required("band", &Band::band), required("customers", &Band::customers));
}

struct Portfolio {
  std::int64_t customers = 0;
  std::int64_t bought = 0;
  // A ratio like a share: 0.4 stands for 40 %.
  double coverage = 0;
  std::vector<Band> bands;
  // Overdue and open bills are two separate pairs of count and value. Nothing here says that they
  // exclude each other, so adding them may count the same customer twice.
  std::int64_t overdue_customers = 0;
  double overdue_value = 0;
  std::int64_t open_bills_customers = 0;
  double open_bills_value = 0;
};

constexpr auto describe(Tag<Portfolio>) {
  using R = Portfolio;
  return record("Portfolio", required("customers", &R::customers), required("bought", &R::bought),
                required("coverage", &R::coverage), required("bands", &R::bands),
                required("overdueCustomers", &R::overdue_customers), required("overdueValue", &R::overdue_value),
                required("openBillsCustomers", &R::open_bills_customers),
                required("openBillsValue", &R::open_bills_value));
}

struct MarkCount {
  std::string legend;
  std::int64_t count = 0;
};

constexpr auto describe(Tag<MarkCount>) {
  return record("MarkCount", required("legend", &MarkCount::legend), required("count", &MarkCount::count));
}

struct OrderMarks {
  std::int64_t total = 0;
  std::int64_t pending = 0;
  // Nothing here ties the counts in this list to total or pending, so do not derive one from the
  // other.
  std::vector<MarkCount> marks;
};

constexpr auto describe(Tag<OrderMarks>) {
  using R = OrderMarks;
  return record("OrderMarks", required("total", &R::total), required("pending", &R::pending),
                required("marks", &R::marks));
}

struct LapsedCustomer {
  std::string key;
  std::optional<std::string> name;
  std::optional<std::string> place;
  // Required, while name and place are optional: a customer can only lapse after having bought
  // something.
  std::string last_purchase;
  std::int64_t days_idle = 0;
  double value = 0;
};

constexpr auto describe(Tag<LapsedCustomer>) {
  using R = LapsedCustomer;
  return record("LapsedCustomer", required("key", &R::key), optional("name", &R::name), optional("place", &R::place),
                required("lastPurchase", &R::last_purchase), required("daysIdle", &R::days_idle),
                required("value", &R::value));
}

struct LapsedList {
  // Kept apart from the rows, so use it for the count, as the list may hold fewer customers than
  // this.
  std::int64_t total = 0;
  std::vector<LapsedCustomer> rows;
};

constexpr auto describe(Tag<LapsedList>) {
  return record("LapsedList", required("total", &LapsedList::total), required("rows", &LapsedList::rows));
}

struct LapsedCustomers {
  // Two lists of the same shape; nothing here says whether a customer may be in both, so do not
  // add their totals.
  LapsedList quarter;
  LapsedList semester;
};

constexpr auto describe(Tag<LapsedCustomers>) {
  return record("LapsedCustomers", required("quarter", &LapsedCustomers::quarter),
                required("semester", &LapsedCustomers::semester));
}

enum class ReportDimension { Customer, Product, Segment, Category, Collection, Rep, Seller, State, City, Day, Month };
constexpr auto describe(Tag<ReportDimension>) {
  // The eleven texts run over two lines but still pair with ReportDimension by position.
  return enumeration("customer", "product", "segment", "category", "collection", "rep", "seller", "state", "city",
                     "day", "month");
}

enum class ReportSortKey { Value, Quantity, Orders, Customers, Ticket, Label };
constexpr auto describe(Tag<ReportSortKey>) {
  return enumeration("value", "quantity", "orders", "customers", "ticket", "label");
}

enum class SortDirection { Asc, Desc };
constexpr auto describe(Tag<SortDirection>) { return enumeration("asc", "desc"); }

struct TableRequest {
  ReportFilters filters;
  std::string today;
  // The starting values of dimension, sort and direction together ask for customers by value, with
  // the largest first.
  ReportDimension dimension = ReportDimension::Customer;
  ReportSortKey sort = ReportSortKey::Value;
  SortDirection direction = SortDirection::Desc;
  // Optional, so that no limit differs from a limit of 0; the requests for order rows and products
  // use plain numbers instead.
  std::optional<std::uint32_t> limit;
  std::optional<std::uint32_t> offset;
};

constexpr auto describe(Tag<TableRequest>) {
  using R = TableRequest;
  // The filters and the day are the only required keys. The search order and grouping have
  // starting values, and limit and offset are marked omit_none().
  return record("TableRequest", required("filters", &R::filters), required("today", &R::today),
                defaulted("dimension", &R::dimension), defaulted("sort", &R::sort),
                defaulted("direction", &R::direction), defaulted("limit", &R::limit).omit_none(),
                defaulted("offset", &R::offset).omit_none());
}

struct TableRow {
  std::optional<std::string> key;
  std::optional<std::string> label;
  std::optional<std::string> detail;
  double value = 0;
  double quantity = 0;
  // Orders and customers are doubles as in Figures, not whole numbers as in RegionRow.
  double orders = 0;
  double customers = 0;
  double average_ticket = 0;
};

constexpr auto describe(Tag<TableRow>) {
  using R = TableRow;
  return record("TableRow", defaulted("key", &R::key), defaulted("label", &R::label), defaulted("detail", &R::detail),
                required("value", &R::value), required("quantity", &R::quantity), required("orders", &R::orders),
                required("customers", &R::customers), required("averageTicket", &R::average_ticket));
}

struct Table {
  // Has no starting value, so set it before it is read. It tells what the keys and labels of the
  // rows stand for.
  ReportDimension dimension;
  std::vector<TableRow> rows;
  // Counted apart from the rows, because a request may carry a limit: 50 rows can come with a
  // total of 320.
  std::int64_t total_rows = 0;
  // Reuses the row type, whose key, label and detail can stay none. It is separate from the rows,
  // so a loop over them does not count it twice.
  TableRow totals;
  Range range;
};

constexpr auto describe(Tag<Table>) {
  using R = Table;
  return record("Table", required("dimension", &R::dimension), required("rows", &R::rows),
                required("totalRows", &R::total_rows), required("totals", &R::totals), required("range", &R::range));
}

}  // namespace zr_api
