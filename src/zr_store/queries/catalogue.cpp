/*
 * Answers from the store the questions about price tables, payment types, filter choices and
 * single products. The price tables are read and sorted first, and that one list then decides
 * which prices a product shows, in what order, and which table is the default. The default also
 * rests on the count of customers of each table, which is read from a kept copy where that is
 * whole, and otherwise counted again and written back. A failed read ends the call with its error
 * through ZR_TRY; only a failure to keep the counts is ignored.
 */
#include <algorithm>
#include <compare>

#include <fmt/format.h>

#include "zr_base/record.h"
#include "zr_base/text.h"
#include "zr_store/queries.h"
#include "zr_store/queries/fragments.h"

namespace zr_store::queries {
namespace {

namespace text = zr_base::text;
using zr_api::PriceTable;
using zr_core::TablePrice;

// Codes that both read as numbers compare by value, so "2" comes before "10". Where either is not
// a number, or the values are equal as in "01" and "1", the texts decide.
bool in_code_order(std::string_view a, std::string_view b) {
  const auto first = text::parse_float(a), second = text::parse_float(b);
  return first && second && *first != *second ? std::strong_order(*first, *second) < 0 : a < b;
}

auto find_table(const std::vector<PriceTable>& tables, const std::string& code) {
  return std::ranges::find(tables, code, &PriceTable::code);
}

// With an empty `tables`, a code of any customer may win; otherwise only a listed one. A tie goes
// to the code that sorts first: with five customers each, "2" wins over "10", whichever is read
// first.
Stored<std::optional<std::string>> most_used_price_table(Connection& connection,
                                                         const std::vector<PriceTable>& tables) {
  std::optional<std::string> best;
  std::int64_t most_customers = 0;
  for (const auto& [code, customers] : ZR_TRY(customers_by_price_table(connection))) {
    if (!code || (!tables.empty() && find_table(tables, *code) == tables.end())) continue;
    if (best && (customers < most_customers || (customers == most_customers && !in_code_order(*code, *best)))) continue;
    best = code;
    most_customers = customers;
  }
  // No customer has a listed table: the lowest code stands in, as the callers pass the tables
  // already sorted.
  if (!best && !tables.empty()) return tables.front().code;
  return best;
}

// One price for each table and unit: the lowest above zero, so that 0, 12.5 and 10 give 10, and
// none where no price is above zero.
Stored<std::vector<TablePrice>> product_prices(Connection& connection, std::int64_t code,
                                               const std::vector<PriceTable>& tables) {
  const auto by_unit = ZR_TRY(connection.rows(
      "select codigo_tabela, coalesce(unidade, ''), min(case when valor_unitario > 0 then valor_unitario end), "
      "max(preco_anterior) from sk_prices where codigo_produto = ?1 group by codigo_tabela, unidade order by 2",
      {code}, [](Row& row) {
        return TablePrice{row.text(0), row.text(1), row.optional_real(2), row.optional_real(3)};
      }));
  std::vector<TablePrice> prices;
  // The outer loop puts the prices in the order of the tables, with the units sorted within each,
  // and drops those whose table is not listed.
  for (const auto& table : tables)
    for (const auto& price : by_unit)
      if (price.table == table.code) prices.emplace_back(price).table_name = table.name;
  return prices;
}

Stored<std::optional<zr_core::Product>> product_by_code(Connection& connection, std::int64_t code) {
  return connection.first_row(
      fmt::format("select {} from sk_products p where p.codigo_produto = ?1 and p.deleted_at is null", product_columns),
      {code}, product_from_row);
}

Stored<std::vector<zr_core::ClassificationPath>> classification_paths(Connection& connection) {
  std::vector<zr_core::ClassificationPath> paths;
  ZR_TRY(connection.execute(
      fmt::format("select distinct b.value from sk_products p, json_each(p.classificacoes) b where {}", active_product),
      {}, [&](Row& row) {
        // A path that cannot be parsed is left out and does not fail the rest.
        if (auto path = zr_base::from_json_text<zr_core::ClassificationPath>(row.text(0)))
          paths.push_back(std::move(*path));
      }));
  return paths;
}

}  // namespace

Stored<std::vector<TableCustomers>> customers_by_price_table(Connection& connection) {
  std::vector<TableCustomers> counted;
  bool whole = false;
  ZR_TRY(connection.execute("select codigo_tabela_preco, customers from customers_by_price_table", {}, [&](Row& row) {
    counted.push_back({row.optional_text(0), row.integer(1)});
    // The row without a code is written with every count, even at zero, so its presence tells a
    // kept copy from an empty one.
    whole = whole || !counted.back().code;
  }));
  if (whole) return counted;
  // SQLite refuses the statement if the index named here is missing or cannot serve it, so the
  // index and this condition must change together.
  counted = ZR_TRY(connection.rows(
      fmt::format("select codigo_tabela_preco, count(*) from sk_customers indexed by idx_sk_customers_tabela_ativo "
                  "where {} group by codigo_tabela_preco",
                  active_customer),
      {}, [](Row& row) {
        return TableCustomers{row.optional_text(0), row.integer(1)};
      }));
  if (std::ranges::none_of(counted, [](const auto& table) { return !table.code; })) counted.push_back({});
  // Kept for the next search. A store that cannot be written now counts again then.
  std::ignore = connection.transaction([&]() -> Stored<> {
    // Old rows go in the same transaction as the new ones come, so a failure midway leaves the
    // former copy.
    ZR_TRY(connection.execute("delete from customers_by_price_table"));
    for (const auto& table : counted) {
      const Value code = table.code ? Value(*table.code) : Null{};
      ZR_TRY(connection.execute("insert into customers_by_price_table values (?1, ?2)", {code, table.customers}));
    }
    return {};
  });
  return counted;
}

Stored<std::vector<PriceTable>> price_tables(Connection& connection) {
  auto tables = ZR_TRY(
      connection.rows("select codigo_tabela, nome from sk_price_tables where deleted_at is null", {}, [](Row& row) {
        return PriceTable{row.text(0), row.optional_text(1)};
      }));
  // Sorted here, since the order of texts in SQL would put "10" before "2".
  std::ranges::stable_sort(tables, in_code_order, &PriceTable::code);
  return tables;
}

Stored<std::optional<std::string>> default_price_table(Connection& connection) {
  const auto tables = ZR_TRY(price_tables(connection));
  return most_used_price_table(connection, tables);
}

// None stands alike for an unknown code, a deleted table and a blank name. The code must match as
// text: "01" does not find "1".
Stored<std::optional<std::string>> price_table_by_code(Connection& connection, const std::string& code) {
  const auto tables = ZR_TRY(price_tables(connection));
  const auto table = find_table(tables, code);
  if (table == tables.end() || text::is_blank(table->name.value_or(""))) return std::nullopt;
  return table->name;
}

Stored<std::vector<zr_api::PaymentType>> payment_types(Connection& connection) {
  // `nocase` folds only ASCII letters, so a description that begins with "É" comes after those
  // with "Z".
  return connection.rows(
      "select codigo_tipo_venda, descricao, prazo_medio, venda_min from sk_payment_types where deleted_at is null "
      "order by descricao collate nocase",
      {}, [](Row& row) {
        return zr_api::PaymentType{row.integer(0), row.text(1), row.optional_integer(2), row.optional_real(3)};
      });
}

Stored<zr_api::FilterOptions> filter_options(Connection& connection) {
  zr_api::FilterOptions options;
  options.branches = ZR_TRY(classification_paths(connection));
  options.price_tables = ZR_TRY(price_tables(connection));
  options.default_price_table = ZR_TRY(most_used_price_table(connection, options.price_tables));
  return options;
}

Stored<zr_api::ProductDetail> product_detail(Connection& connection, std::int64_t code) {
  auto product = ZR_TRY(product_by_code(connection, code));
  // A missing product is an error here, not an empty answer.
  if (!product) return zr_base::fail(StoreError::no_rows());
  const auto tables = ZR_TRY(price_tables(connection));
  zr_api::ProductDetail detail{std::move(*product)};
  detail.prices = ZR_TRY(product_prices(connection, code, tables));
  detail.default_price_table = ZR_TRY(most_used_price_table(connection, tables));
  return detail;
}

Stored<std::optional<std::int64_t>> product_code_by_reference(Connection& connection,
                                                              std::span<const std::string> references) {
  if (references.empty()) return std::nullopt;
  Values values;
  // `placeholders` is given `values` to fill, so the statement is built before they are bound.
  // Where several products match, which one comes back is not fixed.
  const auto sql = fmt::format("select codigo_produto from sk_products p where {} and referencia in ({}) limit 1",
                               active_product, placeholders(values, references));
  return connection.first_row(sql, values, [](Row& row) { return row.integer(0); });
}

}  // namespace zr_store::queries
