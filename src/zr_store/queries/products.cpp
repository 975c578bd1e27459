#include <algorithm>
#include <array>
#include <map>

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include "zr_base/text.h"
#include "zr_core/search.h"
#include "zr_store/held.h"
#include "zr_store/queries.h"
#include "zr_store/queries/fragments.h"
#include "zr_store/queries/products_held.h"

namespace zr_store::queries {
namespace {

namespace text = zr_base::text;
using zr_api::ProductsFilter;
using zr_api::ProductSort;
using zr_core::Branch;

/// The ERP's locations whose goods can be sold.
constexpr std::string_view stock_locations = "'10100', '10400', '11200'";

std::string available_at(Branch branch, std::string_view product_code) {
  return fmt::format(
      "max(coalesce((select sum(inv.qtd_disponivel) from sk_inventory inv where inv.codigo_produto = {} "
      "and inv.codigo_empresa = {} and inv.codigo_local in ({})), 0), 0)",
      product_code, company_of(branch), stock_locations);
}

/// What `product_search` holds of each branch's stock.
constexpr std::string_view stock_columns[] = {"s.stock_sadik", "s.stock_wmb", "s.stock_twb"};
/// A typed text shorter than this, in characters, has no piece that the index of three-character pieces holds.
constexpr std::size_t indexed_length = 3;
/// Looking a product up by its code costs about as much as reading five products in a row.
constexpr std::int64_t lookup_in_reads = 5;

/// One for each branch; "0" for a branch that is not searched.
std::vector<std::string> stock_expressions(std::span<const Branch> searched) {
  std::vector<std::string> stocks;
  for (const auto branch : zr_base::enum_values<Branch>()) {
    const bool is_searched = std::ranges::count(searched, branch) > 0;
    stocks.emplace_back(is_searched ? stock_columns[static_cast<std::size_t>(branch)] : "0");
  }
  return stocks;
}

std::string in_stock(std::vector<std::string> stocks) {
  for (auto& stock : stocks) stock += " > 0";
  return any_of(stocks);
}

struct TextMatch {
  std::string condition = "1";
  std::string by_barcode = "0";
  /// The product with this very code comes first.
  std::optional<std::int64_t> code;
};

/// The codes of the products whose lowered name holds the typed text, as the index of pieces found them for the search
/// under way: the count and the page read them, rather than each asking the index again. Emptied after the search.
constexpr std::string_view named_codes = "temp.search_named";

/// Leaves nothing of a search in the table of the codes that it found.
struct NamedCodesEmptied {
  Connection& connection;
  ~NamedCodesEmptied() { std::ignore = connection.execute(fmt::format("delete from {}", named_codes)); }
};

/// The lowered text as one phrase of the index of three-character pieces, which then finds it anywhere in a name.
std::string phrase_of(std::string_view lowered) { return "\"" + text::replace_all(lowered, "\"", "\"\"") + "\""; }

/// The lowered name holds the typed text anywhere. GLOB compares exactly, as LIKE does once both sides are lowered.
std::string name_contains(std::string_view typed, NameSearch way, Values& values) {
  const auto lowered = zr_core::search::lowered_key(typed);
  if (way == NameSearch::ByPieces) return fmt::format("s.codigo_produto in {}", named_codes);
  std::string pattern = "*";
  for (const char byte : lowered) {
    const bool is_wildcard = byte == '*' || byte == '?' || byte == '[';
    pattern += is_wildcard ? fmt::format("[{}]", byte) : std::string(1, byte);
  }
  pattern += '*';
  return fmt::format("s.name_key glob {}", placeholder(values, std::move(pattern)));
}

TextMatch match_text(std::string_view typed, NameSearch way, Values& values) {
  TextMatch match;
  std::vector alternatives{name_contains(typed, way, values)};
  if (is_all_digits(typed)) {
    if (typed.size() <= most_code_digits) match.code = text::parse_integer(typed);
    if (match.code) alternatives.push_back(code_begins_with(typed, *match.code, "s.codigo_produto", values));
    if (const auto pattern = barcode_pattern(typed))
      alternatives.push_back(match.by_barcode = "s.barcode like " + placeholder(values, *pattern));
  }
  match.condition = any_of(alternatives);
  return match;
}

/// All the chosen levels must hold for one and the same path of the product.
std::string classified_as(const ProductsFilter& filter, Values& values) {
  const std::vector<std::string>* levels[] = {&filter.segments, &filter.categories, &filter.collections};
  std::vector<std::string> chosen;
  for (std::size_t level = 0; level < std::size(levels); ++level) {
    if (levels[level]->empty()) continue;
    chosen.push_back(
        fmt::format("json_extract(b.value, '$[{}]') in ({})", level, placeholders(values, *levels[level])));
  }
  if (chosen.empty()) return "1";
  return fmt::format(
      "exists (select 1 from sk_products p, json_each(p.classificacoes) b where p.codigo_produto = s.codigo_produto "
      "and {})",
      all_of(chosen));
}

std::string marked_as(const std::vector<zr_api::ProductMark>& marks) {
  std::vector<std::string> conditions;
  for (const auto mark : marks)
    conditions.push_back(mark == zr_api::ProductMark::Launch ? "s.launch = 1" : "s.outlet = 1");
  return marks.empty() ? "1" : any_of(conditions);
}

struct Prices {
  std::string current, previous;
};

/// Of the product whose code `code` names.
Prices price_expressions(std::string_view table, std::string_view code) {
  const auto rows =
      fmt::format("from sk_prices pr where pr.codigo_tabela = {} and pr.codigo_produto = {}", table, code);
  return {fmt::format("(select min(pr.valor_unitario) {} and pr.valor_unitario > 0)", rows),
          fmt::format("(select max(pr.preco_anterior) {})", rows)};
}

Value price_table_value(const std::optional<std::string>& price_table) {
  return price_table ? Value(*price_table) : Null{};
}

std::string ordering(ProductSort sort, const std::vector<std::string>& stocks,
                     const std::optional<std::string>& price_table, Values& values) {
  const std::string by_name = "s.name collate nocase";
  const auto price = [&] {
    return price_expressions(placeholder(values, price_table_value(price_table)), "s.codigo_produto").current;
  };
  switch (sort) {
    case ProductSort::Name: break;
    case ProductSort::Code: return "s.codigo_produto";
    // The added fraction keeps a bare 0 from being read as a column's number. With every branch this is the
    // expression of the index of the products by stock, which then gives the page without a sort.
    case ProductSort::Stock: return fmt::format("0.0 + {} desc, {}", text::join(stocks, " + "), by_name);
    case ProductSort::PriceLow: return fmt::format("{} nulls last, {}", price(), by_name);
    case ProductSort::PriceHigh: return fmt::format("{} desc nulls last, {}", price(), by_name);
  }
  return by_name;
}

/// A product of the page, as the search ordered it, with its stock at each branch.
struct Placed {
  std::int64_t code = 0;
  std::array<double, 3> stocks{};
};

/// What the page query reads of a product in the order of the search.
std::string placed_columns(const std::vector<std::string>& stocks) {
  return fmt::format("s.codigo_produto, {}", text::join(stocks, ", "));
}

Placed placed_from_row(Row& row) { return Placed{row.integer(0), {row.real(1), row.real(2), row.real(3)}}; }

/// The products of these codes with their stock, in the order of the codes.
Stored<std::vector<Placed>> placed_of(Connection& connection, std::span<const std::int64_t> codes,
                                      const std::vector<std::string>& stocks) {
  if (codes.empty()) return std::vector<Placed>{};
  zr_base::Json listed = zr_base::Json::array();
  for (const auto code : codes) listed.push_back(code);
  const auto read = ZR_TRY(connection.rows(
      fmt::format("select {} from product_search s where s.codigo_produto in (select value from json_each(?1))",
                  placed_columns(stocks)),
      {zr_base::json_text(listed)}, placed_from_row));
  std::map<std::int64_t, Placed> by_code;
  for (const auto& product : read) by_code.emplace(product.code, product);
  std::vector<Placed> placed;
  for (const auto code : codes)
    if (const auto found = by_code.find(code); found != by_code.end()) placed.push_back(found->second);
  return placed;
}

/// The rows of a page that is read in parts, one query for each part in the order of the page.
struct PageParts {
  std::uint64_t skip, wanted;
  std::vector<Placed> placed;

  /// Reads the part's rows that fall on the page; `sql` ends where its limit and offset are written.
  Stored<std::size_t> take(Connection& connection, std::string_view sql, const Values& values) {
    if (wanted == 0) return std::size_t{0};
    const auto rows =
        ZR_TRY(connection.rows(fmt::format("{} limit {} offset {}", sql, wanted, skip), values, placed_from_row));
    if (!rows.empty()) skip = 0;
    wanted -= rows.size();
    placed.insert(placed.end(), rows.begin(), rows.end());
    return rows.size();
  }
};

/// The products with a price in the table, from the highest price down, each price's products by name: one query for
/// each price that the page reaches, each read in the order of the kept prices, where a single query walking them down
/// would sort every product of each price by name before it could give the first.
Stored<> take_by_price_down(Connection& connection, PageParts& page, std::string_view columns, std::string_view others,
                            std::string_view table, const Values& values) {
  Values at_price = values;
  const auto price = placeholder(at_price, Null{});
  Values paged = at_price;
  const auto limit = placeholder(paged, std::int64_t{0}), offset = placeholder(paged, std::int64_t{0});
  auto* const highest =
      ZR_TRY(connection.cached(fmt::format("select max(price) from product_prices where price_table = {}", table)));
  auto* const next_below = ZR_TRY(connection.cached(
      fmt::format("select max(price) from product_prices where price_table = {} and price < {}", table, price)));
  const auto from = fmt::format(
      "from product_prices k join product_search s on s.codigo_produto = k.product where k.price_table = {} "
      "and k.price = {} and {}",
      table, price, others);
  auto* const read = ZR_TRY(connection.cached(
      fmt::format("select {} {} order by k.name, k.product limit {} offset {}", columns, from, limit, offset)));
  auto* const count = ZR_TRY(connection.cached(fmt::format("select count(*) {}", from)));
  std::optional<double> current;
  while (page.wanted > 0) {
    std::optional<double> found;
    const auto found_from = [&](Row& row) { found = row.optional_real(0); };
    ZR_TRY(current ? next_below->run(at_price, found_from) : highest->run(values, found_from));
    if (!found) return {};
    current = found;
    at_price.back() = *found;
    paged = at_price;
    paged.push_back(static_cast<std::int64_t>(page.wanted));
    paged.push_back(static_cast<std::int64_t>(page.skip));
    std::uint64_t taken = 0;
    ZR_TRY(read->run(paged, [&](Row& row) {
      page.placed.push_back(placed_from_row(row));
      ++taken;
    }));
    if (taken > 0) {
      page.skip = 0;
      page.wanted -= std::min(page.wanted, taken);
    } else if (page.skip > 0) {
      std::uint64_t products = 0;
      ZR_TRY(count->run(at_price, [&](Row& row) { products = static_cast<std::uint64_t>(row.integer(0)); }));
      page.skip -= std::min(page.skip, products);
    }
  }
  return {};
}

/// The price sorts: the product with the typed code, then the products with a price in the table in the order of
/// their price, and last those without a price, by name. Equal prices go by name, and equal names by code. The kept
/// prices of each table give that order, so that reading stops at the page; where the index of pieces found the names,
/// the prices of those found are looked up and sorted instead.
Stored<std::vector<Placed>> placed_by_price(Connection& connection, std::string_view where,
                                            const std::vector<std::string>& stocks, std::optional<std::int64_t> code,
                                            bool descending, const std::string& price_table, NameSearch way,
                                            Values& values, std::uint32_t limit, std::uint32_t offset) {
  const auto table = placeholder(values, price_table);
  const auto columns = placed_columns(stocks);
  PageParts page{offset, limit, {}};
  std::string others = std::string(where);
  if (code) {
    const auto first = ZR_TRY(connection.rows(
        fmt::format("select {} from product_search s where {} and s.codigo_produto = {}", columns, where, *code),
        values, placed_from_row));
    for (const auto& product : first) {
      if (page.skip > 0) {
        --page.skip;
      } else if (page.wanted > 0) {
        page.placed.push_back(product);
        --page.wanted;
      }
    }
    others = fmt::format("{} and s.codigo_produto <> {}", where, *code);
  }
  const bool kept_order = way != NameSearch::ByPieces;
  // A product's price is its lowest positive unit price: its row of that price, the first of them if units tie.
  const auto priced =
      kept_order
          ? fmt::format(
                "from product_prices k join product_search s on s.codigo_produto = k.product "
                "where k.price_table = {} and {}",
                table, others)
          : fmt::format(
                "from sk_prices pr join product_search s on s.codigo_produto = pr.codigo_produto "
                "where pr.codigo_tabela = {0} and pr.valor_unitario > 0 and not exists (select 1 from sk_prices q "
                "where q.codigo_tabela = {0} and q.codigo_produto = pr.codigo_produto and q.valor_unitario > 0 "
                "and (q.valor_unitario < pr.valor_unitario or (q.valor_unitario = pr.valor_unitario "
                "and q.rowid < pr.rowid))) and {1}",
                table, others);
  const auto skipped = page.skip;
  const auto before = page.placed.size();
  if (kept_order && descending) {
    ZR_TRY(take_by_price_down(connection, page, columns, others, table, values));
  } else {
    const auto order = kept_order ? std::string("k.price, k.name, k.product")
                                  : fmt::format("pr.valor_unitario{}, s.name collate nocase, s.codigo_produto",
                                                descending ? " desc" : "");
    ZR_TRY(page.take(connection, fmt::format("select {} {} order by {}", columns, priced, order), values));
  }
  if (page.wanted == 0) return std::move(page.placed);
  // The page begins past the priced products: skip the rest of it among those without a price.
  // Walking down, the prices already skipped what they held.
  if (page.placed.size() == before && skipped > 0 && !(kept_order && descending)) {
    std::uint64_t count = 0;
    ZR_TRY(connection.execute(fmt::format("select count(*) {}", priced), values,
                              [&](Row& row) { count = static_cast<std::uint64_t>(row.integer(0)); }));
    page.skip -= std::min(page.skip, count);
  }
  ZR_TRY(page.take(connection,
                   fmt::format("select {} from product_search s where {} and not exists (select 1 from sk_prices pr "
                               "where pr.codigo_tabela = {} and pr.codigo_produto = s.codigo_produto "
                               "and pr.valor_unitario > 0) order by s.name collate nocase, s.codigo_produto",
                               columns, others, table),
                   values));
  return std::move(page.placed);
}

/// The page's products, with their prices: these are looked up for the page's rows alone.
Stored<std::vector<zr_api::ProductRow>> page_rows(Connection& connection, const std::vector<Placed>& placed,
                                                  const std::optional<std::string>& price_table) {
  if (placed.empty()) return std::vector<zr_api::ProductRow>{};
  zr_base::Json codes = zr_base::Json::array();
  for (const auto& product : placed) codes.push_back(product.code);
  Values values{zr_base::json_text(codes), price_table_value(price_table)};
  const auto prices = price_expressions("?2", "p.codigo_produto");
  std::map<std::int64_t, zr_api::ProductRow> found;
  ZR_TRY(connection.execute(
      fmt::format("select {}, {}, {} from sk_products p where p.codigo_produto in (select value from json_each(?1))",
                  product_columns, prices.current, prices.previous),
      values, [&](Row& row) {
        zr_api::ProductRow item{product_from_row(row)};
        item.price = row.optional_real(product_column_count);
        item.previous_price = row.optional_real(product_column_count + 1);
        found.emplace(item.product.sankhya_product_code, std::move(item));
      }));
  std::vector<zr_api::ProductRow> rows;
  for (const auto& product : placed) {
    const auto row = found.find(product.code);
    if (row == found.end()) continue;
    auto& item = rows.emplace_back(std::move(row->second));
    for (const auto branch : zr_base::enum_values<Branch>()) {
      const double stock = product.stocks[static_cast<std::size_t>(branch)];
      item.stock_by_branch.emplace(zr_base::enum_name(branch), stock);
      item.stock += stock;
    }
  }
  return rows;
}

/// Listed products of one kind and stock, as the store keeps them counted.
struct Kind {
  bool launch = false, outlet = false;
  std::array<bool, 3> in_stock{};
  std::int64_t products = 0;
};

Kind kind_from_row(Row& row) {
  return {row.integer(0) != 0,
          row.integer(1) != 0,
          {row.integer(2) != 0, row.integer(3) != 0, row.integer(4) != 0},
          row.integer(5)};
}

/// The listed products of each kind: from the counts that the store keeps, or counted anew from the index of the
/// products' kinds where a write has emptied them.
Stored<std::vector<Kind>> listed_kinds(Connection& connection) {
  std::vector<Kind> kinds;
  bool whole = false;
  ZR_TRY(connection.execute("select launch, outlet, at_sadik, at_wmb, at_twb, products from products_in_stock", {},
                            [&](Row& row) {
                              if (row.optional_integer(0)) {
                                kinds.push_back(kind_from_row(row));
                              } else {
                                whole = true;
                              }
                            }));
  if (!whole) {
    kinds = ZR_TRY(connection.rows(
        "select launch, outlet, stock_sadik > 0, stock_wmb > 0, stock_twb > 0, count(*) from product_search "
        "indexed by product_search_by_kind where listed = 1 group by 1, 2, 3, 4, 5",
        {}, kind_from_row));
    // Kept for the next search. A store that cannot be written now counts again then.
    std::ignore = connection.transaction([&]() -> Stored<> {
      ZR_TRY(connection.execute("delete from products_in_stock"));
      for (const auto& kind : kinds)
        ZR_TRY(connection.execute("insert into products_in_stock values (?1, ?2, ?3, ?4, ?5, ?6)",
                                  {std::int64_t{kind.launch}, std::int64_t{kind.outlet}, std::int64_t{kind.in_stock[0]},
                                   std::int64_t{kind.in_stock[1]}, std::int64_t{kind.in_stock[2]}, kind.products}));
      return connection.execute("insert into products_in_stock values (null, null, null, null, null, 0)");
    });
  }
  return kinds;
}

/// The listed products with one of `marks`, or with any where none is chosen, in stock at one of `branches`.
Stored<std::int64_t> listed_in_stock(Connection& connection, const std::vector<zr_api::ProductMark>& marks,
                                     std::span<const Branch> branches) {
  const auto kinds = ZR_TRY(listed_kinds(connection));
  std::int64_t total = 0;
  for (const auto& kind : kinds) {
    const bool marked = marks.empty() || std::ranges::any_of(marks, [&](auto mark) {
                          return mark == zr_api::ProductMark::Launch ? kind.launch : kind.outlet;
                        });
    const bool stocked =
        std::ranges::any_of(branches, [&](Branch branch) { return kind.in_stock[static_cast<std::size_t>(branch)]; });
    if (marked && stocked) total += kind.products;
  }
  return total;
}

/// The listed products, as the store keeps them counted: nearly every product.
Stored<std::int64_t> listed_products(Connection& connection) {
  std::int64_t products = 0;
  for (const auto& kind : ZR_TRY(listed_kinds(connection))) products += kind.products;
  return products;
}

/// Whether a page by name of the products that the index of pieces found is sooner read by walking the names in their
/// order and taking those found, than by looking up every one found and sorting them: walking reads about as many
/// names for each row of the page as there are products for each found.
Stored<bool> walks_the_names(Connection& connection, std::uint64_t rows_of_page) {
  const auto found = ZR_TRY(connection.integer(fmt::format("select count(*) from {}", named_codes)));
  return found * found > static_cast<std::int64_t>(rows_of_page) * ZR_TRY(listed_products(connection));
}

bool has_classification(const ProductsFilter& filter) {
  return !filter.segments.empty() || !filter.categories.empty() || !filter.collections.empty();
}

/// What a search asks of each product, with the values that it binds.
struct Conditions {
  TextMatch match;
  std::string classified, where;
};

Conditions conditions_of(const zr_api::ProductsQuery& query, std::optional<std::string_view> typed, NameSearch way,
                         const std::vector<std::string>& stocks, Values& values) {
  Conditions made;
  made.match = typed ? match_text(*typed, way, values) : TextMatch{};
  made.classified = classified_as(query.filters, values);
  // Most products are listed: the index of the products' kinds, which begins with it, would have the search read
  // every one of them rather than a page in the order of its sort.
  made.where = all_of(
      {"+s.listed = 1", made.match.condition, marked_as(query.filters.marks), made.classified, in_stock(stocks)});
  return made;
}

/// How many products a counted question found, and whether a barcode found any of them.
struct Found {
  std::int64_t products = 0;
  bool by_barcode = false;
};

Stored<std::optional<Found>> kept_found(Connection& connection, const std::string& question) {
  return connection.first_row("select products, by_barcode from products_found where question = ?1", {question},
                              [](Row& row) {
                                return Found{row.integer(0), row.integer(1) != 0};
                              });
}

/// Kept for the next page, sort or search of the same text. A store that cannot be written now counts again then.
void keep_found(Connection& connection, const std::string& question, const Found& found) {
  keep_counted(connection, [&]() -> Stored<> {
    ZR_TRY(connection.execute("insert or replace into products_found values (?1, ?2, ?3)",
                              {question, found.products, std::int64_t{found.by_barcode}}));
    return connection.execute("delete from products_found where rowid <= (select max(rowid) from products_found) - ?1",
                              {most_kept_questions});
  });
}

/// The sorts whose page an index gives in its order, and in whose order the products that a text finds lie spread: with
/// every branch, the stock's. Not the names', which the words that begin them gather.
bool in_order_of_an_index(ProductSort sort, std::span<const Branch> branches, bool priced) {
  switch (sort) {
    case ProductSort::Name: return false;
    case ProductSort::Code: return true;
    case ProductSort::Stock:
      return std::ranges::all_of(zr_base::enum_values<Branch>(),
                                 [&](Branch branch) { return std::ranges::count(branches, branch) > 0; });
    case ProductSort::PriceLow:
    case ProductSort::PriceHigh: return priced;
  }
  return false;
}

/// Walking reads about as many products for each row of the page as there are products for each one found, where the
/// index of pieces looks up every one found.
bool walks_in_order(std::int64_t found, std::int64_t products, std::uint64_t rows_of_page) {
  return found * found * lookup_in_reads > static_cast<std::int64_t>(rows_of_page) * products;
}

/// Made empty for the codes that a search finds.
Stored<> named_codes_made(Connection& connection) {
  return connection.batch(fmt::format(
      "create temp table if not exists search_named (code integer primary key); delete from {};", named_codes));
}

/// The page of the products that `conditions` find, in the order of the query's sort.
Stored<std::vector<Placed>> placed_in_order(Connection& connection, const zr_api::ProductsQuery& query,
                                            const Conditions& conditions, NameSearch way,
                                            const std::vector<std::string>& stocks,
                                            const std::optional<std::string>& price_table, Values& values) {
  const auto sort = query.filters.sort;
  const auto& [match, classified, where] = conditions;
  if (price_table && (sort == ProductSort::PriceLow || sort == ProductSort::PriceHigh))
    return placed_by_price(connection, where, stocks, match.code, sort == ProductSort::PriceHigh, *price_table, way,
                           values, query.limit, query.offset);
  auto order = ordering(sort, stocks, price_table, values);
  if (match.code) order = fmt::format("s.codigo_produto = {} desc, {}", *match.code, order);
  const bool by_names = way == NameSearch::ByPieces && sort == ProductSort::Name && !match.code &&
                        ZR_TRY(walks_the_names(connection, std::uint64_t{query.limit} + query.offset));
  return connection.rows(
      fmt::format("select {} from product_search s{} where {} order by {} limit {} offset {}", placed_columns(stocks),
                  by_names ? " indexed by product_search_by_name" : "", where, order, query.limit, query.offset),
      values, placed_from_row);
}

/// What the typed searches hold of the products, and under which name the store keeps its copy.
constexpr std::string_view held_table = "product_search";
const std::string held_name = "products";

/// The store's copy of the held products, where it was made at the count of writes that the table has now.
Stored<std::optional<Held<HeldProducts>>> copied(Connection& connection) {
  const auto writes = ZR_TRY(writes_to(connection, held_table));
  if (!writes || connection.writing()) return std::nullopt;
  const auto copy = ZR_TRY(connection.first_row("select copy from held_copies where name = ?1 and writes = ?2",
                                                {held_name, *writes}, [](Row& row) { return row.value(0); }));
  const auto* bytes = copy ? std::get_if<std::string>(&*copy) : nullptr;
  auto taken = bytes ? HeldProducts::from_copy(*bytes) : std::nullopt;
  if (!taken) return std::nullopt;
  return Held<HeldProducts>{*writes, std::make_shared<const HeldProducts>(std::move(*taken)), true};
}

/// The products held in memory as they are now: those that the connection holds, or else the store's copy, which it
/// then holds. None where neither is current: the products have changed since, and the search goes back to the
/// store's statements until the end of the sync pass makes them again.
Stored<std::shared_ptr<const HeldProducts>> current_products(Connection& connection) {
  if (auto current = ZR_TRY(current_held<HeldProducts>(connection, held_table, held_name))) return current;
  auto taken = ZR_TRY(copied(connection));
  if (!taken) return nullptr;
  keep_held(connection, held_name, *taken);
  return taken->value;
}

/// Kept for the connections opened later. A store that cannot be written now makes them read the table.
void keep_copy(Connection& connection, std::string copy, std::int64_t writes) {
  keep_counted(connection, [&]() -> Stored<> {
    return connection.execute("insert or replace into held_copies values (?1, ?2, cast(?3 as blob))",
                              {held_name, writes, std::move(copy)});
  });
}

/// A typed text that is not all digits, with no classification chosen, where the products are held in memory as they
/// are. The products that it finds are the held ones whose names hold it, and they are counted there, exactly and at
/// the cost of what it finds. By name the page is the first of them; in another sort the page is read as where the
/// count is kept, through the codes found where they are few. None where nothing current is held.
Stored<std::optional<zr_api::ProductPage>> search_held(Connection& connection, const zr_api::ProductsQuery& query,
                                                       std::string_view typed,
                                                       const std::optional<std::string>& price_table,
                                                       std::span<const Branch> branches) {
  std::optional<zr_api::ProductPage> answered;
  const auto stocks = stock_expressions(branches);
  ZR_TRY(reading_at_once(connection, [&]() -> Stored<> {
    const auto held = ZR_TRY(current_products(connection));
    if (!held) return {};
    auto& page =
        answered.emplace(zr_api::ProductPage{.limit = query.limit, .offset = query.offset, .price_table = price_table});
    const auto sort = query.filters.sort;
    const auto lowered = zr_core::search::lowered_key(typed);
    // By name only the page's codes are taken; else every code, as where few are found the page is read among them.
    const auto [total, codes] = sort == ProductSort::Name
                                    ? held->found(lowered, query.filters.marks, branches, query.offset, query.limit)
                                    : held->found(lowered, query.filters.marks, branches);
    const auto found = static_cast<std::int64_t>(total);
    page.total = page_total(found);
    std::vector<Placed> placed;
    if (query.offset >= total) {
      // Past the last found.
    } else if (sort == ProductSort::Name) {
      placed = ZR_TRY(placed_of(connection, codes, stocks));
    } else {
      const bool priced = price_table && (sort == ProductSort::PriceLow || sort == ProductSort::PriceHigh);
      const auto listed = static_cast<std::int64_t>(held->size());
      const bool walking = in_order_of_an_index(sort, branches, priced) &&
                           walks_in_order(found, listed, std::uint64_t{query.limit} + query.offset);
      // Each code found is looked up; reading every product costs the same once a fifth of them are found.
      const auto way = !walking && found * lookup_in_reads <= listed ? NameSearch::ByPieces : NameSearch::ByReading;
      std::optional<NamedCodesEmptied> emptied;
      if (way == NameSearch::ByPieces) {
        ZR_TRY(named_codes_made(connection));
        emptied.emplace(connection);
        zr_base::Json listed_codes(codes);
        ZR_TRY(connection.execute(fmt::format("insert into {} select value from json_each(?1)", named_codes),
                                  {zr_base::json_text(listed_codes)}));
      }
      Values values;
      const auto conditions = conditions_of(query, typed, way, stocks, values);
      placed = ZR_TRY(placed_in_order(connection, query, conditions, way, stocks, price_table, values));
    }
    page.items = ZR_TRY(page_rows(connection, placed, price_table));
    return {};
  }));
  return answered;
}

}  // namespace

Stored<NameSearch> name_search(Connection& connection, std::string_view typed) {
  const auto lowered = zr_core::search::lowered_key(typed);
  if (text::char_count(lowered) < indexed_length) return NameSearch::ByReading;
  ZR_TRY(named_codes_made(connection));
  ZR_TRY(connection.execute(
      fmt::format("insert into {} select rowid from product_words where product_words match ?1", named_codes),
      {phrase_of(lowered)}));
  // Each name the index finds is looked up by its code; reading every product costs the same once a fifth of them
  // hold the text, and less beyond.
  // The listed products, as the store keeps them counted, stand for all: they are nearly all.
  const auto holding = ZR_TRY(connection.integer(fmt::format("select count(*) from {}", named_codes)));
  if (holding * lookup_in_reads <= ZR_TRY(listed_products(connection))) return NameSearch::ByPieces;
  ZR_TRY(connection.execute(fmt::format("delete from {}", named_codes)));
  return NameSearch::ByReading;
}

Stored<std::optional<Held<HeldProducts>>> products_to_hold(Connection& reader) {
  if (auto taken = ZR_TRY(copied(reader))) return taken;
  return make_held<HeldProducts>(reader, held_table, HeldProducts::read);
}

void hold_products(Connection& searcher, Held<HeldProducts> held) {
  // One taken from the store's copy read it whole and of this form, under this count. Else the store's copy is of
  // another count, or not whole, or of an earlier form, since it could not be taken.
  if (!held.from_copy) keep_copy(searcher, held.value->copy(), held.writes);
  keep_held(searcher, held_name, std::move(held));
}

Stored<bool> holds_products(Connection& searcher) {
  return ZR_TRY(current_held<HeldProducts>(searcher, held_table, held_name)) != nullptr;
}

Stored<zr_api::ProductPage> search_products(Connection& connection, const zr_api::ProductsQuery& query,
                                            const std::optional<std::string>& price_table,
                                            std::span<const Branch> branches) {
  const auto typed = search_text(query.search);
  if (typed && !is_all_digits(*typed) && !has_classification(query.filters))
    if (auto page = ZR_TRY(search_held(connection, query, *typed, price_table, branches))) return std::move(*page);
  const auto stocks = stock_expressions(branches);
  const auto rows_of_page = std::uint64_t{query.limit} + query.offset;
  zr_api::ProductPage page{.limit = query.limit, .offset = query.offset, .price_table = price_table};
  // A question that the kept counts by kind do not answer is counted once and kept under its conditions as the
  // reading of every name writes them, whichever way the names are then found.
  std::optional<std::string> question;
  std::optional<Found> kept;
  if (typed || has_classification(query.filters)) {
    Values asked;
    question = question_of(conditions_of(query, typed, NameSearch::ByReading, stocks, asked).where, asked);
    kept = ZR_TRY(kept_found(connection, *question));
  }
  const auto sort = query.filters.sort;
  const bool priced = price_table && (sort == ProductSort::PriceLow || sort == ProductSort::PriceHigh);
  // With the count kept, many products found are sooner taken by walking the products in the order of the sort and
  // testing each name, which stops at the end of the page, than by looking up every one that the index of pieces finds.
  const bool walking = typed && kept && !is_all_digits(*typed) && in_order_of_an_index(sort, branches, priced) &&
                       walks_in_order(kept->products, ZR_TRY(listed_products(connection)), rows_of_page);
  const auto way = typed && !walking ? ZR_TRY(name_search(connection, *typed)) : NameSearch::ByReading;
  std::optional<NamedCodesEmptied> emptied;
  if (way == NameSearch::ByPieces) emptied.emplace(connection);
  Values values;
  const auto conditions = conditions_of(query, typed, way, stocks, values);
  const auto& [match, classified, where] = conditions;

  if (kept) {
    page.total = page_total(kept->products);
    page.by_barcode = kept->by_barcode;
  } else if (!question) {
    page.total = page_total(ZR_TRY(listed_in_stock(connection, query.filters.marks, branches)));
  } else {
    Found found;
    ZR_TRY(connection.execute(
        fmt::format("select count(*), max({}) from product_search s where {}", match.by_barcode, where), values,
        [&](Row& row) {
          found = {row.integer(0), row.optional_integer(1) == 1};
        }));
    page.total = page_total(found.products);
    page.by_barcode = found.by_barcode;
    keep_found(connection, *question, found);
  }
  const auto placed = ZR_TRY(placed_in_order(connection, query, conditions, way, stocks, price_table, values));
  page.items = ZR_TRY(page_rows(connection, placed, price_table));
  return page;
}

Stored<std::vector<zr_api::CodeStock>> branch_stock(Connection& connection, Branch branch,
                                                    std::span<const std::int64_t> codes) {
  auto* statement = ZR_TRY(connection.cached("select " + available_at(branch, "?1")));
  std::vector<zr_api::CodeStock> stocks;
  for (const auto code : codes)
    ZR_TRY(statement->run({code}, [&](Row& row) { stocks.push_back({code, row.real(0)}); }));
  return stocks;
}

}  // namespace zr_store::queries
