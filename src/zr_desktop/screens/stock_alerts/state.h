#pragma once

#include <unordered_map>

#include "zr_api/types/products.h"
#include "zr_api/types/sync.h"
#include "zr_desktop/screens/screen.h"
#include "zr_session/marks.h"

/// The stock alerts of the last 30 days: pulled in the background, told once, and listed on a screen of their own.
namespace zr_desktop::screens::stock_alerts {

using zr_base::clock::Millis;
using zr_core::Date;
using zr_core::StockAlertKind;

inline constexpr std::chrono::seconds pull_interval{300};
inline constexpr auto list_id = "stock-alerts-list";

struct Alert : zr_api::StockAlert {
  Millis at;
  /// In the machine's time zone.
  Date day;
};

/// The alerts that one notice tells of.
struct Group {
  Date day;
  StockAlertKind kind;

  auto operator<=>(const Group&) const = default;
};

/// New alerts that wait for their products' names.
struct Untold {
  /// Newest first.
  std::vector<Group> groups;
  Millis newest;
};

/// What is left out does not narrow.
struct Filter {
  std::optional<Date> day;
  std::optional<StockAlertKind> kind;
};

struct RowsShown {
  std::size_t first = 0;
  std::size_t end = 0;
};

/// By code; none for a code that has no product.
using Products = std::unordered_map<std::int64_t, std::optional<zr_api::CatalogProduct>>;

struct StockAlerts {
  /// In the order of arrival.
  std::vector<Alert> alerts;
  std::optional<std::string> cursor, scope;
  Request pull;
  bool loaded = false;

  Products products;
  /// The codes being looked up, and by which request.
  std::unordered_map<std::int64_t, Token> asking;

  zr_session::StockAlertMarks marks;
  std::optional<std::filesystem::path> marks_path;
  std::optional<Untold> untold;
  /// The lines that the latest update made or renewed, which the notices are then given.
  std::vector<zr_session::StockLine> news;

  /// None while the screen is closed.
  std::optional<Filter> filter;
  /// What the filter lets through, as the screen lists it.
  std::vector<Alert> listed;
  RowsShown in_sight;

  /// Null unless it has been found.
  const zr_api::CatalogProduct* product(std::int64_t code) const;
  /// The code, until a name has been found.
  std::string product_name(std::int64_t code) const;
  std::optional<ImageKey> picture_key(std::int64_t code) const;
};

struct Tick {};
struct Pulled : Reply<zr_api::PullAnswer> {};
/// A code whose lookup may work another time is left out.
struct ProductsFound : Reply<Products> {};
struct KindChosen {
  std::optional<StockAlertKind> kind;
};
struct OpenProduct {
  std::int64_t code;
};
struct Close {};

using Message = std::variant<Tick, Pulled, ProductsFound, KindChosen, RowsShown, OpenProduct, Close>;
using Outcome = OutcomeOf<Message>;

/// At sign-in: reads the kept marks and pulls.
Outcome start(StockAlerts& state, std::optional<std::filesystem::path> marks_path, const Env& env);
Outcome open(StockAlerts& state, Filter filter, const Env& env);
Outcome update(StockAlerts& state, Message message, const Env& env);

Element view(const StockAlerts& state, const ViewContext& ctx, const Send<Message>& send);

}  // namespace zr_desktop::screens::stock_alerts
