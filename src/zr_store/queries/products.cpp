#include <algorithm>

#include <fmt/format.h>

#include "zr_base/text.h"
#include "zr_store/queries.h"
#include "zr_store/queries/fragments.h"

namespace zr_store::queries {
namespace {

namespace text = zr_base::text;
using zr_api::ProductsFilter;
using zr_api::ProductSort;
using zr_core::Branch;

/// The ERP's locations whose goods can be sold.
constexpr std::string_view stock_locations = "'10100', '10400', '11200'";
constexpr std::size_t most_code_digits = 9;

std::string available_at(Branch branch, std::string_view product_code) {
  return fmt::format(
      "max(coalesce((select sum(inv.qtd_disponivel) from sk_inventory inv where inv.codigo_produto = {} "
      "and inv.codigo_empresa = {} and inv.codigo_local in ({})), 0), 0)",
      product_code, company_of(branch), stock_locations);
}

/// One for each branch; "0" for a branch that is not searched.
std::vector<std::string> stock_expressions(std::span<const Branch> searched) {
  std::vector<std::string> stocks;
  for (const auto branch : zr_base::enum_values<Branch>())
    stocks.push_back(std::ranges::count(searched, branch) ? available_at(branch, "p.codigo_produto") : "0");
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

std::string containing_pattern(std::string_view typed) {
  std::string pattern = "%";
  for (const char byte : text::to_lower(typed)) {
    if (byte == '\\' || byte == '%' || byte == '_') pattern += '\\';
    pattern += byte;
  }
  return pattern + '%';
}

/// Every code that is written with these digits first.
std::string code_begins_with(std::string_view digits, std::int64_t code, Values& values) {
  const auto most_added = digits.starts_with('0') ? 0 : most_code_digits - digits.size();
  std::vector<std::string> ranges;
  std::int64_t scale = 1;
  for (std::size_t added = 0; added <= most_added; ++added, scale *= 10) {
    const auto low = placeholder(values, code * scale);
    ranges.push_back(
        fmt::format("p.codigo_produto between {} and {}", low, placeholder(values, (code + 1) * scale - 1)));
  }
  return any_of(ranges);
}

/// Six or seven digits are a barcode's end; more may stand anywhere in it.
std::optional<std::string> barcode_pattern(std::string_view digits) {
  if (digits.size() < 6 || digits.size() > 14) return std::nullopt;
  return fmt::format("%{}{}", digits, digits.size() >= 8 ? "%" : "");
}

TextMatch match_text(std::string_view typed, Values& values) {
  TextMatch match;
  std::vector alternatives{
      fmt::format(R"(unicode_lower(p.descricao) like {} escape '\')", placeholder(values, containing_pattern(typed)))};
  if (is_all_digits(typed)) {
    if (typed.size() <= most_code_digits) match.code = text::parse_integer(typed);
    if (match.code) alternatives.push_back(code_begins_with(typed, *match.code, values));
    if (const auto pattern = barcode_pattern(typed))
      alternatives.push_back(match.by_barcode = "trim(p.referencia) like " + placeholder(values, *pattern));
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
  return fmt::format("exists (select 1 from json_each(p.classificacoes) b where {})", all_of(chosen));
}

std::string marked_as(const std::vector<zr_api::ProductMark>& marks) {
  std::vector<std::string> conditions;
  for (const auto mark : marks)
    conditions.push_back(mark == zr_api::ProductMark::Launch ? "p.lancamento = 1" : "p.outlet = 1");
  return marks.empty() ? "1" : any_of(conditions);
}

struct Prices {
  std::string current, previous;
};

Prices price_expressions(const std::optional<std::string>& price_table, Values& values) {
  const auto rows =
      fmt::format("from sk_prices pr where pr.codigo_tabela = {} and pr.codigo_produto = p.codigo_produto",
                  placeholder(values, price_table ? Value(*price_table) : Null{}));
  return {fmt::format("(select min(pr.valor_unitario) {} and pr.valor_unitario > 0)", rows),
          fmt::format("(select max(pr.preco_anterior) {})", rows)};
}

std::string ordering(ProductSort sort, const std::vector<std::string>& stocks, const std::string& price) {
  const std::string by_name = "p.descricao collate nocase";
  switch (sort) {
    case ProductSort::Name: break;
    case ProductSort::Code: return "p.codigo_produto";
    // The added fraction keeps a bare 0 from being read as a column's number.
    case ProductSort::Stock: return fmt::format("0.0 + {} desc, {}", text::join(stocks, " + "), by_name);
    case ProductSort::PriceLow: return fmt::format("{} nulls last, {}", price, by_name);
    case ProductSort::PriceHigh: return fmt::format("{} desc nulls last, {}", price, by_name);
  }
  return by_name;
}

/// The product's columns, its two prices, and its stock at each branch.
zr_api::ProductRow product_row(Row& row) {
  zr_api::ProductRow item{product_from_row(row)};
  int column = product_column_count;
  item.price = row.optional_real(column++);
  item.previous_price = row.optional_real(column++);
  for (const auto branch : zr_base::enum_values<Branch>()) {
    const double stock = row.real(column++);
    item.stock_by_branch.emplace(zr_base::enum_name(branch), stock);
    item.stock += stock;
  }
  return item;
}

}  // namespace

Stored<zr_api::ProductPage> search_products(Connection& connection, const zr_api::ProductsQuery& query,
                                            const std::optional<std::string>& price_table,
                                            std::span<const Branch> branches) {
  Values values;
  const auto typed = search_text(query.search);
  const auto match = typed ? match_text(*typed, values) : TextMatch{};
  const auto stocks = stock_expressions(branches);
  const auto where = all_of({std::string(active_product), match.condition, marked_as(query.filters.marks),
                             classified_as(query.filters, values), in_stock(stocks)});
  const auto prices = price_expressions(price_table, values);
  auto order = ordering(query.filters.sort, stocks, prices.current);
  if (match.code) order = fmt::format("p.codigo_produto = {} desc, {}", *match.code, order);

  zr_api::ProductPage page{.limit = query.limit, .offset = query.offset, .price_table = price_table};
  ZR_TRY(
      connection.execute(fmt::format("select count(*), max({}) from sk_products p where {}", match.by_barcode, where),
                         values, [&](Row& row) {
                           page.total = page_total(row.integer(0));
                           page.by_barcode = row.optional_integer(1) == 1;
                         }));
  page.items = ZR_TRY(connection.rows(
      fmt::format("select {}, {}, {}, {} from sk_products p where {} order by {} limit {} offset {}", product_columns,
                  prices.current, prices.previous, text::join(stocks, ", "), where, order, query.limit, query.offset),
      values, product_row));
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
