// The offline searches on stores of a representative's size and of ten and thirty times it: each answers what the
// query that read every row answered, and reads what it answers through an index rather than every row of a table.
#include <cstring>
#include <future>
#include <random>
#include <regex>
#include <set>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "support/log_capture.h"
#include "support/store.h"
#include "zr_base/text.h"
#include "zr_core/places.h"
#include "zr_core/search.h"
#include "zr_store/mirror.h"
#include "zr_store/queries.h"
#include "zr_store/resources.h"

namespace zr_store::queries {
namespace {

using namespace testing;
using namespace zr_test;
using zr_api::CustomerSort;
using zr_api::ProductSort;
namespace text = zr_base::text;

/// The sizes of the stores, as the large set and ten and thirty times it, scaled down to what a test may write.
constexpr int sizes[] = {100, 1000, 3000};

const char* const customer_states[] = {"SP", "RJ", " MG ", "sp", nullptr, "SP", "BA"};

/// Customers spread over the price tables, a few without one or with a table that is gone, some inactive or removed;
/// products with stock at some branches and a price in each table.
void fill(const Store& store, int size, std::uint32_t seed, bool with_products) {
  std::mt19937 random(seed);
  const auto pick = [&](int count) { return static_cast<int>(random() % count); };
  const char* tables[] = {"1", "2", "10", "A'", "gone"};
  std::string sql = "begin;";
  sql +=
      "insert into sk_price_tables (id, codigo_tabela, nome, created_at, updated_at) values "
      "('t1', '1', 'One', 0, 0), ('t2', '2', 'Two', 0, 0), ('t10', '10', 'Ten', 0, 0), ('tA', 'A''', 'A', 0, 0);";
  for (int index = 0; index < size; ++index) {
    const auto* table = tables[pick(std::size(tables))];
    // Tax ids as digits, with their punctuation or none; states as the firm writes them, and some not quite.
    const auto tax_id = fmt::format("{:08d}0001{:02d}", 11222000 + index, index % 97);
    const auto* state = customer_states[index % std::size(customer_states)];
    sql += fmt::format(
        "insert into sk_customers (id, codigo_cliente, tipo, nome, razao, end_cidade, ativo, deleted_at, "
        "codigo_tabela_preco, cnpj_cpf, end_uf, titulos_abertos, titulos_vencidos, created_at, updated_at) values "
        "('c{0}', {0}, 'J', '{1} {0}', 'Razão {0}', '{5}', {2}, {3}, {4}, {6}, {7}, {8}, {9}, 0, 0);",
        index, pick(3) ? "José" : "Maria", pick(8) ? "null" : std::to_string(pick(2)), pick(15) ? "null" : "1",
        pick(12) ? "'" + text::replace_all(table, "'", "''") + "'" : "null", index % 4 ? "Cidade" : "Campinas",
        index % 7 == 0   ? std::string("null")
        : index % 3 == 0 ? fmt::format("'{}.{}.{}/{}-{}'", tax_id.substr(0, 2), tax_id.substr(2, 3),
                                       tax_id.substr(5, 3), tax_id.substr(8, 4), tax_id.substr(12))
                         : "'" + tax_id + "'",
        state ? fmt::format("'{}'", state) : "null", index % 5, index % 7 == 1 ? 1 : 0);
    for (int product = 0; with_products && product < 2; ++product) {
      const int code = 30000 + index * 2 + product;
      sql += fmt::format(
          "insert into sk_products (id, codigo_produto, descricao, ativo, lancamento, outlet, classificacoes, "
          "created_at, updated_at) values ('p{0}', {0}, '{1} {0}', '{2}', {3}, 0, '[]', 0, 0);",
          code, pick(10) ? "Prato Fundo" : "Caneca Azul", pick(10) ? "S" : "N", pick(7) == 0);
      for (const int company : {1, 2, 4})
        if (pick(3))
          sql += fmt::format(
              "insert into sk_inventory (id, codigo_produto, codigo_empresa, codigo_local, qtd_disponivel, controle, "
              "created_at, updated_at) values ('i{0}-{1}', {0}, {1}, '10100', {2}, '', 0, 0);",
              code, company, pick(30) - 5);
      for (const char* price_table : {"1", "2", "10"})
        sql += fmt::format(
            "insert into sk_prices (id, codigo_produto, codigo_tabela, unidade, valor_unitario, codigo_local_estoque, "
            "controle, created_at, updated_at) values ('{0}-{1}', {0}, '{1}', 'UN', {2}, '', '', 0, 0);",
            code, price_table, pick(9) ? fmt::format("{}.5", pick(200)) : "0");
    }
  }
  execute(store, sql + "commit;");
}

/// As the default price table was first found: the table of the most active customers among the firm's tables, by
/// reading every customer, the first in the order of the codes on a tie, and the first table where none has one.
std::optional<std::string> default_by_reading(const Store& store) {
  const auto tables = must(store.run(price_tables));
  const auto counted = must(store.run([](Connection& connection) {
    return connection.rows(
        "select codigo_tabela_preco, count(*) from sk_customers not indexed where deleted_at is null and "
        "coalesce(ativo, 1) = 1 and codigo_tabela_preco is not null group by codigo_tabela_preco",
        {}, [](Row& row) {
          return std::pair{row.text(0), row.integer(1)};
        });
  }));
  std::optional<std::string> best;
  std::int64_t most = 0;
  for (const auto& table : tables) {
    const auto found = std::ranges::find(counted, table.code, &std::pair<std::string, std::int64_t>::first);
    const auto customers = found == counted.end() ? 0 : found->second;
    if (!best || customers > most) {
      best = table.code;
      most = customers;
    }
  }
  return best;
}

TEST(OfflineSearch, TheDefaultPriceTableFollowsEveryWriteToTheCustomers) {
  for (const int size : sizes) {
    const Store store = must(Store::open(":memory:", std::nullopt));
    fill(store, size, static_cast<std::uint32_t>(size), false);
    const char* writes[] = {
        "update sk_customers set codigo_tabela_preco = '10' where codigo_cliente % 5 = 0",
        "update sk_customers set ativo = 0 where codigo_tabela_preco = '10' and codigo_cliente % 3 <> 0",
        "update sk_customers set deleted_at = 1 where codigo_tabela_preco = '2' and codigo_cliente % 2 = 0",
        "delete from sk_customers where codigo_tabela_preco = '1' and codigo_cliente % 4 <> 0",
        "insert or replace into sk_customers (id, codigo_cliente, tipo, nome, codigo_tabela_preco, created_at, "
        "updated_at) select id, codigo_cliente, 'F', nome, 'A''', 0, 0 from sk_customers where codigo_cliente % 3 = 1",
        "insert into sk_customers (id, codigo_cliente, tipo, nome, codigo_tabela_preco, created_at, updated_at) "
        "values ('c1', 1, 'J', 'Outro', '1', 0, 0) on conflict (id) do update set ativo = 1, deleted_at = null, "
        "codigo_tabela_preco = excluded.codigo_tabela_preco",
        "update sk_customers set deleted_at = 1"};
    EXPECT_EQ(must(store.run(default_price_table)), default_by_reading(store)) << size;
    for (const auto* write : writes) {
      execute(store, write);
      // Asked twice: once counted, once kept.
      for (int asked = 0; asked < 2; ++asked)
        EXPECT_EQ(must(store.run(default_price_table)), default_by_reading(store)) << size << ": " << write;
    }
  }
}

/// As the products were first counted where no text is typed: by reading every row of the search.
std::uint32_t products_by_reading(const Store& store, const zr_api::ProductsFilter& filter,
                                  std::span<const zr_core::Branch> branches) {
  const char* stock_columns[] = {"stock_sadik", "stock_wmb", "stock_twb"};
  std::vector<std::string> stocked{"0"}, marked;
  for (const auto branch : branches) stocked.push_back(fmt::format("{} > 0", stock_columns[static_cast<int>(branch)]));
  for (const auto mark : filter.marks)
    marked.push_back(mark == zr_api::ProductMark::Launch ? "launch = 1" : "outlet = 1");
  if (marked.empty()) marked.emplace_back("1");
  return static_cast<std::uint32_t>(std::stoul(
      column(store, fmt::format("select count(*) from product_search not indexed where listed = 1 and ({}) and ({})",
                                text::join(marked, " or "), text::join(stocked, " or ")))
          .at(0)));
}

/// As the customers were first found where no text is typed and nothing chosen: every customer read and sorted.
std::pair<std::uint32_t, std::vector<std::string>> customers_by_reading(const Store& store, CustomerSort sort,
                                                                        std::uint32_t limit, std::uint32_t offset) {
  const std::string by_name = "coalesce(nome, razao) collate nocase";
  const std::string orders[] = {by_name, "ultimo_pedido_em desc nulls last, " + by_name,
                                "ultimo_pedido_em asc nulls first, " + by_name,
                                "valor_titulos_vencidos desc, " + by_name};
  const std::string active = "from sk_customers not indexed where deleted_at is null and coalesce(ativo, 1) = 1";
  return {static_cast<std::uint32_t>(std::stoul(column(store, "select count(*) " + active).at(0))),
          column(store, fmt::format("select codigo_cliente {} order by {} limit {} offset {}", active,
                                    orders[static_cast<int>(sort)], limit, offset))};
}

/// A typed question's page and what it found, as reading every row answers it.
struct Found {
  std::uint32_t total = 0;
  std::vector<std::string> codes;
  std::size_t kinds = 0;
  auto operator<=>(const Found&) const = default;
  friend void PrintTo(const Found& found, std::ostream* out) {
    *out << found.total << " found, " << found.kinds << " kinds: " << text::join(found.codes, " ");
  }
};

/// Of the typed product searches: the marks and branches chosen, and what they ask of a product as reading every row
/// tests it.
struct Chosen {
  std::vector<zr_api::ProductMark> marks;
  std::vector<zr_core::Branch> branches;
  const char* condition;
  /// What the stock sort orders by.
  const char* stock;
};

const Chosen anywhere{{},
                      {zr_core::Branch::Sadik, zr_core::Branch::Wmb, zr_core::Branch::Twb},
                      "(stock_sadik > 0 or stock_wmb > 0 or stock_twb > 0)",
                      "stock_sadik + stock_wmb + stock_twb"};
const Chosen launched_at_wmb{
    {zr_api::ProductMark::Launch}, {zr_core::Branch::Wmb}, "launch = 1 and stock_wmb > 0", "stock_wmb"};

/// As a typed text, or none, was first found among the listed products as chosen: every name read and tested.
Found typed_products_by_reading(const Store& store, const std::string& typed, ProductSort sort,
                                const Chosen& chosen = anywhere, std::uint32_t limit = 20, std::uint32_t offset = 5) {
  const auto from = fmt::format("from product_search not indexed where listed = 1 and instr(name_key, '{}') > 0 and {}",
                                zr_core::search::lowered_key(typed), chosen.condition);
  // A product's price is its lowest positive unit price in the table; those without one come last. Equal prices go
  // by name, and equal names by code.
  const std::string price =
      "(select min(valor_unitario) from sk_prices pr where pr.codigo_tabela = '1' and pr.codigo_produto = "
      "product_search.codigo_produto and valor_unitario > 0)";
  const std::string by_name = "name collate nocase, codigo_produto";
  const auto order = sort == ProductSort::Code        ? std::string("codigo_produto")
                     : sort == ProductSort::Stock     ? fmt::format("{} desc, {}", chosen.stock, by_name)
                     : sort == ProductSort::PriceLow  ? price + " nulls last, " + by_name
                     : sort == ProductSort::PriceHigh ? price + " desc nulls last, " + by_name
                                                      : by_name;
  return {static_cast<std::uint32_t>(std::stoul(column(store, "select count(*) " + from).at(0))),
          column(store,
                 fmt::format("select codigo_produto {} order by {} limit {} offset {}", from, order, limit, offset))};
}

/// As a typed text was first found among the active customers: every customer's keys read and tested, with the
/// kinds of match that any of them gave.
/// The digits of a typed text that may be a tax id: only digits, blanks and its punctuation, and five digits or more.
std::optional<std::string> tax_id_digits(const std::string& typed) {
  std::string digits;
  for (const char c : typed) {
    if (c >= '0' && c <= '9')
      digits += c;
    else if (!std::strchr(" .-/", c))
      return std::nullopt;
  }
  return digits.size() >= 5 ? std::optional(digits) : std::nullopt;
}

/// Within the chosen filter, as a typed text, or none, was first found among the active customers: every customer's
/// keys, code, tax id and state read and tested, with the kinds of match that any of them gave.
Found customers_by_reading(const Store& store, const std::string& typed, const std::string& chosen, CustomerSort sort,
                           std::uint32_t limit = 20, std::uint32_t offset = 5) {
  const auto key = zr_core::search::normalize(typed);
  std::vector<std::string> matches;
  if (!key.empty()) {
    matches = {fmt::format("instr(name_key, '{}') > 0", key), fmt::format("instr(address_key, '{}') > 0", key),
               fmt::format("instr(city_key, '{}') > 0", key)};
    if (!typed.empty() && typed.size() < 19 && std::ranges::all_of(typed, [](char c) { return c >= '0' && c <= '9'; }))
      matches.push_back(fmt::format("codigo_cliente = {}", typed));
    if (const auto digits = tax_id_digits(typed)) matches.push_back(fmt::format("cnpj_cpf like '%{}%'", *digits));
    for (const auto& state : zr_core::places::states())
      if (key == state.code || key == zr_core::search::normalize(state.name)) {
        matches.push_back(fmt::format("trim(end_uf) = '{}'", state.code));
        break;
      }
  }
  const auto from =
      fmt::format("from sk_customers not indexed where deleted_at is null and coalesce(ativo, 1) = 1 and ({}) and ({})",
                  chosen, matches.empty() ? "1" : text::join(matches, " or "));
  const std::string by_name = "coalesce(nome, razao) collate nocase";
  const std::string orders[] = {by_name, "ultimo_pedido_em desc nulls last, " + by_name,
                                "ultimo_pedido_em asc nulls first, " + by_name,
                                "valor_titulos_vencidos desc, " + by_name};
  std::vector<std::string> kinds{"0"};
  for (const auto& match : matches) kinds.push_back(fmt::format("coalesce(max({}), 0)", match));
  return {static_cast<std::uint32_t>(std::stoul(column(store, "select count(*) " + from).at(0))),
          column(store, fmt::format("select codigo_cliente {} order by {} limit {} offset {}", from,
                                    orders[static_cast<int>(sort)], limit, offset)),
          static_cast<std::size_t>(
              std::stoul(column(store, fmt::format("select {} {}", text::join(kinds, " + "), from)).at(0)))};
}

Found typed_customers_by_reading(const Store& store, const std::string& typed, CustomerSort sort) {
  return customers_by_reading(store, typed, "1", sort);
}

/// Names, a city, tax ids whole or in part, with their punctuation or without, and states by their names or codes.
const char* const customer_texts[] = {"jose",
                                      "maria",
                                      "cidade",
                                      "jo",
                                      "campinas",
                                      "11222",
                                      "11.222.01",
                                      "1122201",
                                      "22201 0",
                                      "112220150001",
                                      "11.222.016/0001-16",
                                      "sp",
                                      "São Paulo",
                                      "minas gerais",
                                      "bahia",
                                      "rj"};

/// The chosen filters, with what they ask of a customer as reading every row tests it.
const std::pair<zr_api::CustomersFilter, const char*> customer_filters[] = {
    {{.states = {"SP"}}, "trim(end_uf) in ('SP')"},
    {{.states = {"MG", "BA"}}, "trim(end_uf) in ('MG', 'BA')"},
    {{.cities = {"SP|Campinas", "RJ|Cidade"}},
     "((trim(end_uf) = 'SP' and trim(end_cidade) = 'Campinas') or (trim(end_uf) = 'RJ' and trim(end_cidade) = "
     "'Cidade'))"},
    {{.bills = {zr_api::BillsFilter::Overdue}}, "titulos_vencidos > 0"},
    {{.bills = {zr_api::BillsFilter::Bills, zr_api::BillsFilter::Overdue, zr_api::BillsFilter::Clear}},
     "(titulos_abertos > 0 and titulos_vencidos = 0) or titulos_vencidos > 0 or titulos_abertos = 0"},
    {{.bills = {zr_api::BillsFilter::Clear}, .states = {"SP"}}, "titulos_abertos = 0 and trim(end_uf) in ('SP')"},
};

/// The chosen filters, with a text typed or none, asked twice after every write: counted and then kept.
void expect_chosen_customers_as_by_reading(const Store& store, const std::string& after) {
  for (const auto& [filter, condition] : customer_filters)
    for (const char* typed : {"", "jose", "11222"})
      for (const auto sort : {CustomerSort::Name, CustomerSort::Overdue}) {
        const auto by_reading = customers_by_reading(store, typed, condition, sort);
        for (int asked = 0; asked < 2; ++asked) {
          auto chosen = filter;
          chosen.sort = sort;
          const auto page =
              must(store.run(search_customers,
                             zr_api::CustomersQuery{.search = *typed ? std::optional<std::string>(typed) : std::nullopt,
                                                    .filters = chosen,
                                                    .limit = 20,
                                                    .offset = 5}));
          Found found{page.total, {}, page.matched_by.size()};
          for (const auto& customer : page.items) found.codes.push_back(std::to_string(customer.sankhya_customer_code));
          EXPECT_EQ(found, by_reading) << after << "; \"" << typed << "\" where " << condition << " by "
                                       << zr_base::enum_name(sort) << ", asked " << asked + 1;
        }
      }
}

/// The typed customer questions asked twice, after every write: counted and then kept, or found in memory where the
/// customers are held as they are.
void expect_typed_customers_as_by_reading(const Store& store, const std::string& after) {
  // The names in every sort, which each find in an order of its own; the rest in two.
  const auto sorts = zr_base::enum_values<CustomerSort>();
  const std::vector<CustomerSort> every_sort(sorts.begin(), sorts.end());
  const std::vector<CustomerSort> two_sorts{CustomerSort::Name, CustomerSort::Oldest};
  for (std::size_t text = 0; text < std::size(customer_texts); ++text)
    for (const auto sort : text < 4 ? every_sort : two_sorts) {
      const char* typed = customer_texts[text];
      const auto by_reading = typed_customers_by_reading(store, typed, sort);
      for (int asked = 0; asked < 2; ++asked) {
        const auto page = must(
            store.run(search_customers,
                      zr_api::CustomersQuery{.search = typed, .filters = {.sort = sort}, .limit = 20, .offset = 5}));
        Found found{page.total, {}, page.matched_by.size()};
        for (const auto& customer : page.items) found.codes.push_back(std::to_string(customer.sankhya_customer_code));
        EXPECT_EQ(found, by_reading) << after << "; \"" << typed << "\" by " << zr_base::enum_name(sort) << ", asked "
                                     << asked + 1;
      }
    }
}

/// The typed product questions asked twice after every write: counted and then kept, or found in memory where the
/// products are held as they are.
void expect_typed_products_as_by_reading(const Store& store, const std::string& after) {
  for (const char* typed : {"caneca", "prato", "fundo 3", "azul 300", "a"})
    for (const auto sort : zr_base::enum_values<ProductSort>())
      for (const auto* chosen : {&anywhere, &launched_at_wmb}) {
        const auto by_reading = typed_products_by_reading(store, typed, sort, *chosen);
        for (int asked = 0; asked < 2; ++asked) {
          const auto page = must(store.run(search_products,
                                           zr_api::ProductsQuery{{.marks = chosen->marks, .sort = sort}, typed, 20, 5},
                                           "1", chosen->branches));
          Found found{page.total};
          for (const auto& row : page.items) found.codes.push_back(std::to_string(row.product.sankhya_product_code));
          EXPECT_EQ(found, by_reading) << after << "; \"" << typed << "\" by " << zr_base::enum_name(sort) << " where "
                                       << chosen->condition << ", asked " << asked + 1;
        }
      }
}

/// The typed questions asked twice, counted and then kept, after every write.
void expect_typed_questions_as_by_reading(const Store& store, const std::string& after) {
  expect_typed_products_as_by_reading(store, after);
  expect_typed_customers_as_by_reading(store, after);
  expect_chosen_customers_as_by_reading(store, after);
}

TEST(OfflineSearch, AnswersWhatReadingEveryRowAnswered) {
  using enum zr_core::Branch;
  using zr_api::ProductMark;
  const std::vector<std::vector<zr_core::Branch>> branch_sets{{Sadik, Wmb, Twb}, {Wmb}, {Twb, Sadik}, {}};
  const std::vector<std::vector<ProductMark>> mark_sets{
      {}, {ProductMark::Launch}, {ProductMark::Outlet}, {ProductMark::Launch, ProductMark::Outlet}};
  const char* writes[] = {
      "",
      "update sk_inventory set qtd_disponivel = 9 where codigo_produto % 4 = 0",
      "update sk_products set lancamento = 1 - lancamento, ativo = 'S' where codigo_produto % 3 = 0",
      "delete from sk_inventory where codigo_empresa = 2 and codigo_produto % 2 = 0",
      "delete from sk_products where codigo_produto % 5 = 0",
      "update sk_products set deleted_at = 1 where codigo_produto % 9 = 1",
      "update sk_products set outlet = 1, ativo = 'S' where codigo_produto % 4 = 1",
      "insert or replace into sk_inventory (id, codigo_produto, codigo_empresa, codigo_local, qtd_disponivel, "
      "controle, "
      "created_at, updated_at) select id, codigo_produto, codigo_empresa, codigo_local, 0, controle, 0, 0 from "
      "sk_inventory where codigo_produto % 7 = 2",
      "insert into sk_products (id, codigo_produto, descricao, ativo, lancamento, outlet, classificacoes, created_at, "
      "updated_at) values ('new', 1, 'Novo', 'S', 1, 1, '[]', 0, 0); insert into sk_inventory (id, codigo_produto, "
      "codigo_empresa, codigo_local, qtd_disponivel, controle, created_at, updated_at) values ('new', 1, 4, '10100', "
      "3, "
      "'', 0, 0)",
      // Many products at the lowest price, in a second unit at a lower one, without one, moved to another product
      // or table as the pull changes a price, and sharing their names.
      "update sk_prices set valor_unitario = 0.5 where codigo_produto % 3 = 0",
      "insert into sk_prices (id, codigo_produto, codigo_tabela, unidade, valor_unitario, codigo_local_estoque, "
      "controle, created_at, updated_at) select id || '-cx', codigo_produto, codigo_tabela, 'CX', "
      "valor_unitario - 1, '', '', 0, 0 from sk_prices where codigo_produto % 5 = 1",
      "delete from sk_prices where codigo_produto % 7 = 3 and codigo_tabela = '1'; "
      "update sk_prices set valor_unitario = -1 where codigo_produto % 7 = 4",
      "insert into sk_prices (id, codigo_produto, codigo_tabela, unidade, valor_unitario, codigo_local_estoque, "
      "controle, created_at, updated_at) select id, codigo_produto + 2, '1', unidade, 3, '', '', 0, 0 from sk_prices "
      "where codigo_produto % 9 = 2 and codigo_tabela = '2' on conflict (id) do update set codigo_produto = "
      "excluded.codigo_produto, codigo_tabela = excluded.codigo_tabela, valor_unitario = excluded.valor_unitario",
      "update sk_products set descricao = substr(descricao, 1, 11) where codigo_produto % 2 = 0",
      "update sk_customers set ultimo_pedido_em = '2024-0' || (1 + codigo_cliente % 9), valor_titulos_vencidos = "
      "codigo_cliente % 7 * 10, ativo = 1 where codigo_cliente % 4 = 0",
      "delete from sk_customers where codigo_cliente % 6 = 0",
      "update sk_products set descricao = 'Caneca Renomeada ' || codigo_produto where codigo_produto % 8 = 3",
      "update sk_products set ativo = 'N' where codigo_produto % 10 = 7",
      "update sk_inventory set qtd_disponivel = 0 where codigo_produto % 3 = 1",
  };
  // Pulled whole, which sets the triggers aside: a table and what it writes.
  const std::pair<const char*, const char*> pulled_whole[] = {
      {"products",
       "update sk_products set descricao = 'Prato ' || descricao, ativo = 'S' where codigo_produto % 6 = 2"},
      {"inventory", "delete from sk_inventory where codigo_produto % 4 = 3"},
  };
  // Each size on a store and a thread of its own, since none of them depends on another.
  const auto check_size = [&](const int size) {
    const Store store = must(Store::open(":memory:", std::nullopt));
    fill(store, size, static_cast<std::uint32_t>(size) + 1, true);
    std::vector<std::pair<std::string, std::function<void()>>> steps;
    for (const auto* write : writes) steps.emplace_back(write, [&store, write] { execute(store, write); });
    for (const auto& [resource, write] : pulled_whole)
      steps.emplace_back(fmt::format("{} pulled whole: {}", resource, write), [&store, resource, write] {
        must(store.run([&](Connection& connection) {
          return pull::replace_whole(connection, must(pull::table_for(resource)),
                                     [&] { return connection.batch(write); });
        }));
      });
    for (const auto& [write, step] : steps) {
      step();
      for (const auto& marks : mark_sets)
        for (const auto& branches : branch_sets) {
          const zr_api::ProductsFilter filter{.marks = marks};
          const auto page =
              must(store.run(search_products, zr_api::ProductsQuery{filter, std::nullopt, 5}, "1", branches));
          EXPECT_EQ(page.total, products_by_reading(store, filter, branches))
              << size << ": " << write << "; " << marks.size() << " marks, " << branches.size() << " branches";
        }
      // Pages by price from the first, through those that share a price or a name, to past the last priced.
      for (const auto sort : {ProductSort::PriceLow, ProductSort::PriceHigh})
        for (const std::uint32_t offset : {0, 33, size / 2, size, 2 * size}) {
          const auto page =
              must(store.run(search_products, zr_api::ProductsQuery{{.sort = sort}, std::nullopt, 20, offset}, "1",
                             zr_base::enum_values<zr_core::Branch>()));
          Found found{page.total};
          for (const auto& row : page.items) found.codes.push_back(std::to_string(row.product.sankhya_product_code));
          EXPECT_EQ(found, typed_products_by_reading(store, "", sort, anywhere, 20, offset))
              << size << ": " << write << "; by " << zr_base::enum_name(sort) << " from " << offset;
        }
      for (const auto sort : zr_base::enum_values<CustomerSort>())
        for (const auto& [limit, offset] : {std::pair{50u, 0u}, {7u, 30u}, {50u, static_cast<std::uint32_t>(size)}}) {
          const auto page = must(store.run(
              search_customers, zr_api::CustomersQuery{.filters = {.sort = sort}, .limit = limit, .offset = offset}));
          std::vector<std::string> codes;
          for (const auto& customer : page.items) codes.push_back(std::to_string(customer.sankhya_customer_code));
          EXPECT_EQ(std::pair(page.total, codes), customers_by_reading(store, sort, limit, offset))
              << size << ": " << write << "; " << zr_base::enum_name(sort) << " from " << offset;
        }
      expect_typed_questions_as_by_reading(store, fmt::format("{}: {}", size, write));
      // A write to the customers leaves what the searches held of them before it; made again, they are found in
      // memory.
      if (text::contains(write, "sk_customers")) {
        EXPECT_FALSE(must(store.run(holds_customers))) << size << ": " << write;
      }
      // Likewise the products, which a write to them or their stock leaves held as they were.
      if (text::contains(write, "sk_products") || text::contains(write, "sk_inventory")) {
        EXPECT_FALSE(must(store.run(holds_products))) << size << ": " << write;
      }
      must(store.hold_searched());
      ASSERT_TRUE(must(store.run(holds_customers)));
      ASSERT_TRUE(must(store.run(holds_products)));
      expect_typed_customers_as_by_reading(store, fmt::format("{}: {}, held", size, write));
      expect_typed_products_as_by_reading(store, fmt::format("{}: {}, held", size, write));
      // Counted anew from the sets that holding kept in the store, as on a connection opened later, which holds
      // nothing in memory.
      execute(store, "delete from customers_found");
      must(store.run([](Connection& connection) -> Stored<> {
        connection.held("customers").reset();
        return {};
      }));
      expect_typed_customers_as_by_reading(store, fmt::format("{}: {}, counted from the sets", size, write));
      expect_chosen_customers_as_by_reading(store, fmt::format("{}: {}, counted from the sets", size, write));
    }
  };
  std::vector<std::future<void>> runs;
  for (const int size : sizes) runs.push_back(std::async(std::launch::async, check_size, size));
  for (auto& run : runs) run.get();
}

/// A store that cannot be written, as one opened read-only, still answers the searches whose kept counts a write
/// emptied, counting again at each, and keeps the counts once it can be written again.
TEST(OfflineSearch, AnswersAlsoWhereTheCountsCannotBeKept) {
  const Store store = must(Store::open(":memory:", std::nullopt));
  fill(store, sizes[0], 11, true);
  const std::vector branches{zr_core::Branch::Sadik, zr_core::Branch::Twb};
  const auto answered = [&] {
    const auto products = must(store.run(search_products, zr_api::ProductsQuery{{}, std::nullopt, 5}, "1", branches));
    const auto customers = must(store.run(search_customers, zr_api::CustomersQuery{.limit = 5}));
    return std::tuple(must(store.run(default_price_table)), products.total, customers.total);
  };
  const auto by_reading = [&] {
    return std::tuple(default_by_reading(store), products_by_reading(store, {}, branches),
                      customers_by_reading(store, CustomerSort::Name, 5, 0).first);
  };
  const auto kept = [&] {
    return column(store,
                  "select (select count(*) from products_in_stock) > 0 and "
                  "(select count(*) from customers_by_price_table) > 0");
  };
  EXPECT_EQ(answered(), by_reading());
  execute(
      store,
      "update sk_customers set codigo_tabela_preco = '2', ativo = 1, deleted_at = null where codigo_cliente % 2 = 0;"
      "update sk_inventory set qtd_disponivel = 7 where codigo_produto % 3 = 0;");
  ASSERT_THAT(kept(), ElementsAre("0"));
  execute(store, "pragma query_only = 1");
  for (int asked = 0; asked < 2; ++asked) EXPECT_EQ(answered(), by_reading()) << asked;
  execute(store, "pragma query_only = 0");
  EXPECT_THAT(kept(), ElementsAre("0"));
  EXPECT_EQ(answered(), by_reading());
  EXPECT_THAT(kept(), ElementsAre("1"));
}

/// Every statement that `question` runs.
std::vector<std::string> statements_of(const Store& store, const std::function<void(Connection&)>& question) {
  std::vector<std::string> statements;
  must(store.run([&](Connection& connection) -> Stored<> {
    connection.trace([&](std::string_view sql) {
      if (!sql.starts_with("--")) statements.emplace_back(sql);
    });
    question(connection);
    connection.trace({});
    return {};
  }));
  return statements;
}

/// The steps of the plans of every statement that `question` runs which read every row of a table: a scan of the
/// table or of an index that is not read alone, in whose order the statement takes no page, or a search of the listed
/// products. Virtual tables, the codes that a search has found, the firm's few price tables and the kept counts are
/// not counted.
std::vector<std::string> full_scans(const Store& store, const std::function<void(Connection&)>& question) {
  const auto statements = statements_of(store, question);
  static const std::regex scan(R"(^SCAN (\S+)(?: (.*))?$)");
  // Most products are listed: looking them up by that alone walks nearly all of them.
  static const std::regex all_listed(R"(^SEARCH \S+ USING INDEX \S+ \(listed=\?\)$)");
  std::vector<std::string> found;
  for (const auto& sql : statements) {
    const auto steps = must(store.run([&](Connection& connection) {
      return connection.rows("explain query plan " + sql, {}, [](Row& row) { return row.text(3); });
    }));
    const bool sorted =
        std::ranges::any_of(steps, [](const auto& step) { return step.starts_with("USE TEMP B-TREE"); });
    for (const auto& step : steps) {
      if (std::regex_match(step, all_listed)) found.push_back(step + " in: " + sql);
      std::smatch parts;
      if (!std::regex_match(step, parts, scan)) continue;
      const auto table = parts[1].str(), rest = parts[2].str();
      if (rest.starts_with("USING COVERING INDEX") || rest.starts_with("VIRTUAL TABLE") || table == "CONSTANT")
        continue;
      // Walking an index in its order and stopping at the end of a page reads a page; without an end, every row.
      if (rest.starts_with("USING INDEX") && text::contains(sql, " limit ")) continue;
      // So does walking a table in the order of its row ids, which it is kept in, where nothing is sorted after.
      if (rest.empty() && !sorted && text::contains(sql, " limit ")) continue;
      if (table == "sk_price_tables" || table == "search_named" || table == "customers_by_price_table" ||
          table == "products_in_stock" || table == "products_found" || table == "customers_found")
        continue;
      found.push_back(step + " in: " + sql);
    }
  }
  return found;
}

TEST(OfflineSearch, EachQuestionReadsThroughAnIndex) {
  const Store store = must(Store::open(":memory:", std::nullopt));
  fill(store, sizes[1], 5, true);
  const auto products = [](const char* search, ProductSort sort) {
    return [=](Connection& connection) {
      const auto table = must(default_price_table(connection));
      must(search_products(connection, {{.sort = sort}, search, 50}, table, zr_base::enum_values<zr_core::Branch>()));
    };
  };
  const auto customers = [](const char* search, CustomerSort sort) {
    return [=](Connection& connection) {
      must(search_customers(connection, {.search = search, .filters = {.sort = sort}, .limit = 50}));
    };
  };
  // Asked twice: counted, then with the count kept.
  const auto chosen = [](const zr_api::CustomersFilter& filter, const char* search = nullptr) {
    return [=](Connection& connection) {
      const auto typed = search ? std::optional<std::string>(search) : std::nullopt;
      for (int asked = 0; asked < 2; ++asked)
        must(search_customers(connection, {.search = typed, .filters = filter, .limit = 50}));
    };
  };
  const std::pair<const char*, std::function<void(Connection&)>> questions[] = {
      {"the default price table, counted", [](Connection& connection) { must(default_price_table(connection)); }},
      {"the default price table, kept", [](Connection& connection) { must(default_price_table(connection)); }},
      {"products \"\" by name", products("", ProductSort::Name)},
      {"products \"\" by stock", products("", ProductSort::Stock)},
      {"products \"\" by price", products("", ProductSort::PriceLow)},
      {"products \"caneca\" by name", products("caneca", ProductSort::Name)},
      {"customers \"\" by name", customers("", CustomerSort::Name)},
      {"customers \"\" by the latest order", customers("", CustomerSort::Recent)},
      {"customers \"\" by the oldest order", customers("", CustomerSort::Oldest)},
      {"customers \"\" by overdue bills", customers("", CustomerSort::Overdue)},
      {"customers \"jose\"", customers("jose", CustomerSort::Name)},
      {"customers \"11.222.01\"", customers("11.222.01", CustomerSort::Name)},
      {"customers \"112220150001\"", customers("112220150001", CustomerSort::Recent)},
      {"customers \"bahia\"", customers("bahia", CustomerSort::Name)},
      {"customers \"são paulo\"", customers("são paulo", CustomerSort::Overdue)},
      {"customers in SP", chosen({.states = {"SP"}})},
      {"customers in BA", chosen({.states = {"BA"}, .sort = CustomerSort::Recent})},
      {"customers in Campinas", chosen({.cities = {"SP|Campinas"}})},
      {"customers \"jose\" in RJ", chosen({.states = {"RJ"}}, "jose")},
      {"customers with overdue bills", chosen({.bills = {zr_api::BillsFilter::Overdue}})},
      {"customers with open bills, by the latest order",
       chosen({.bills = {zr_api::BillsFilter::Bills}, .sort = CustomerSort::Recent})},
  };
  for (const auto& [what, question] : questions) EXPECT_THAT(full_scans(store, question), IsEmpty()) << what;
  // Counted anew from the customers' sets that holding keeps in the store, on a connection that holds nothing of them
  // in memory, as one opened later.
  must(store.hold_searched());
  execute(store, "delete from customers_found");
  must(store.run([](Connection& connection) -> Stored<> {
    connection.held("customers").reset();
    return {};
  }));
  for (const auto& [what, question] : questions)
    EXPECT_THAT(full_scans(store, question), IsEmpty()) << what << ", counted from the sets";
  // A chosen recency of purchases, alone and with words, from the sets of the days of the last orders.
  const auto bought = [&](std::vector<zr_core::CustomerLegend> purchases, const char* search = nullptr) {
    return chosen({.purchases = std::move(purchases)}, search);
  };
  const std::pair<const char*, std::function<void(Connection&)>> recencies[] = {
      {"customers who bought this month", bought({zr_core::CustomerLegend::Month})},
      {"customers who bought in three months", bought({zr_core::CustomerLegend::Quarter})},
      {"customers who never bought or not in a year", bought({zr_core::CustomerLegend::None})},
      {"customers \"jose\" who bought this month", bought({zr_core::CustomerLegend::Month}, "jose")},
      {"customers \"sp\" who bought today or this month",
       bought({zr_core::CustomerLegend::Today, zr_core::CustomerLegend::Month}, "sp")},
  };
  for (const auto& [what, question] : recencies)
    EXPECT_THAT(full_scans(store, question), IsEmpty()) << what << ", counted from the sets";
}

/// The steps of the plans of every statement that `question` runs which sort what they read before the page is known.
std::vector<std::string> sorts(const Store& store, const std::function<void(Connection&)>& question) {
  std::vector<std::string> found;
  for (const auto& sql : statements_of(store, question)) {
    const auto steps = must(store.run([&](Connection& connection) {
      return connection.rows("explain query plan " + sql, {}, [](Row& row) { return row.text(3); });
    }));
    for (const auto& step : steps)
      if (step.starts_with("USE TEMP B-TREE") && text::contains(step, "ORDER BY"))
        found.push_back(step + " in: " + sql);
  }
  return found;
}

/// A page by price reads about a page, however many products share the lowest or the highest price: it walks the
/// prices of the table in order, each price's products by name, and sorts none of them.
TEST(OfflineSearch, APageByPriceSortsNothingWhereManyShareAPrice) {
  const Store store = must(Store::open(":memory:", std::nullopt));
  fill(store, sizes[1], 5, true);
  execute(store,
          "update sk_prices set valor_unitario = 0.5 where codigo_produto % 3 = 0; "
          "update sk_prices set valor_unitario = 500 where codigo_produto % 3 = 1");
  for (const auto sort : {ProductSort::PriceLow, ProductSort::PriceHigh})
    for (const std::uint32_t offset : {0, 90}) {
      const auto question = [&](Connection& connection) {
        must(search_products(connection, {{.sort = sort}, std::nullopt, 50, offset}, "1",
                             zr_base::enum_values<zr_core::Branch>()));
      };
      const auto what = fmt::format("by {} from {}", zr_base::enum_name(sort), offset);
      EXPECT_THAT(sorts(store, question), IsEmpty()) << what;
      EXPECT_THAT(full_scans(store, question), IsEmpty()) << what;
    }
}

/// A question asked again, as for its next page or in another sort, takes its count from the store and reads a page in
/// the order of the sort, however many it found: no statement counts the products or the customers again.
TEST(OfflineSearch, AQuestionAskedAgainReadsAPage) {
  const Store store = must(Store::open(":memory:", std::nullopt));
  fill(store, sizes[1], 5, true);
  const auto products = [](const char* search, ProductSort sort) {
    return [=](Connection& connection) {
      must(search_products(connection, {{.sort = sort}, search, 20, 20}, "1", zr_base::enum_values<zr_core::Branch>()));
    };
  };
  const auto customers = [](const char* search, CustomerSort sort) {
    return [=](Connection& connection) {
      must(search_customers(connection, {.search = search, .filters = {.sort = sort}, .limit = 20, .offset = 20}));
    };
  };
  std::vector<std::pair<std::string, std::function<void(Connection&)>>> questions;
  for (const auto sort : zr_base::enum_values<ProductSort>())
    questions.emplace_back(fmt::format("products \"prato\" by {}", zr_base::enum_name(sort)), products("prato", sort));
  for (const auto sort : zr_base::enum_values<CustomerSort>()) {
    questions.emplace_back(fmt::format("customers \"jose\" by {}", zr_base::enum_name(sort)), customers("jose", sort));
    questions.emplace_back(fmt::format("customers \"cidade\" by {}", zr_base::enum_name(sort)),
                           customers("cidade", sort));
  }
  // Two expressions, since the Windows build's regular expressions have no groups or alternatives.
  const auto counting = AnyOf(ContainsRegex(R"(count\(\*\).* from product_search )"),
                              ContainsRegex(R"(count\(\*\).* from sk_customers )"));
  const auto synced = column(store, "select * from pragma_synchronous");
  for (const auto& [what, question] : questions) {
    must(store.run([&](Connection& connection) -> Stored<> {
      question(connection);
      return {};
    }));
    // What the store's other writes wait for is as it was.
    EXPECT_EQ(column(store, "select * from pragma_synchronous"), synced) << what;
    EXPECT_THAT(full_scans(store, question), IsEmpty()) << what;
    EXPECT_THAT(statements_of(store, question), Each(Not(counting))) << what;
  }
}

/// Where the customers are held in memory as they are, a typed question reads its page by row id, whatever the sort,
/// and counts nothing.
TEST(OfflineSearch, HeldCustomersAreReadAPageByRowId) {
  const Store store = must(Store::open(":memory:", std::nullopt));
  fill(store, sizes[1], 5, true);
  must(store.hold_searched());
  const auto customers = [](const char* search, CustomerSort sort) {
    return [=](Connection& connection) {
      must(search_customers(connection, {.search = search, .filters = {.sort = sort}, .limit = 20, .offset = 20}));
    };
  };
  const auto counting = ContainsRegex(R"(count\(\*\).* from sk_customers )");
  for (const char* typed : {"jose", "cidade", "jo", "1"})
    for (const auto sort : zr_base::enum_values<CustomerSort>()) {
      const auto what = fmt::format("customers \"{}\" by {}", typed, zr_base::enum_name(sort));
      const auto statements = statements_of(store, customers(typed, sort));
      EXPECT_THAT(statements, Each(Not(counting))) << what;
      EXPECT_THAT(statements, Contains(AnyOf(HasSubstr(" from sk_customers where rowid in ("),
                                             HasSubstr(" from sk_customers where rowid = "))))
          << what;
      EXPECT_THAT(full_scans(store, customers(typed, sort)), IsEmpty()) << what;
    }
}

/// Paged through, the first page counted and the others with the count kept, a question whose matches share their
/// names gives each match once: the pages read in the order of an index and those sorted place equal names alike.
TEST(OfflineSearch, PagesOfMatchesThatShareANameGiveEachOnce) {
  const Store store = must(Store::open(":memory:", std::nullopt));
  fill(store, sizes[1], 7, true);
  execute(store,
          "update sk_products set descricao = substr(descricao, 1, 11); "
          "update sk_customers set nome = substr(nome, 1, 4)");
  constexpr std::uint32_t page = 20;
  // The codes of every page, and the total of the first.
  const auto paged = [](const std::function<std::pair<std::uint32_t, std::vector<std::int64_t>>(std::uint32_t)>& read) {
    auto [total, codes] = read(0);
    for (std::uint32_t offset = page; offset < total; offset += page)
      std::ranges::move(read(offset).second, std::back_inserter(codes));
    return std::pair{total, codes};
  };
  const auto expect_each_once = [](std::uint32_t total, const std::vector<std::int64_t>& codes,
                                   const std::string& what) {
    EXPECT_EQ(codes.size(), total) << what;
    EXPECT_EQ(std::set(codes.begin(), codes.end()).size(), total) << what;
  };
  for (const char* typed : {"prato", "caneca"})
    for (const auto sort : zr_base::enum_values<ProductSort>()) {
      const auto [total, codes] = paged([&](std::uint32_t offset) {
        const auto found = must(store.run(search_products, zr_api::ProductsQuery{{.sort = sort}, typed, page, offset},
                                          "1", zr_base::enum_values<zr_core::Branch>()));
        std::vector<std::int64_t> codes;
        for (const auto& row : found.items) codes.push_back(row.product.sankhya_product_code);
        return std::pair{found.total, codes};
      });
      expect_each_once(total, codes, fmt::format("products \"{}\" by {}", typed, zr_base::enum_name(sort)));
    }
  // Customers whose codes go in another order than their rows, so that an order of the codes is not that of an index.
  execute(store, "update sk_customers set codigo_cliente = codigo_cliente * 7919 % 100003 + 200000");
  const auto customers_paged = [&](const char* typed, CustomerSort sort) {
    return paged([&](std::uint32_t offset) {
      const auto found = must(store.run(
          search_customers,
          zr_api::CustomersQuery{.search = typed, .filters = {.sort = sort}, .limit = page, .offset = offset}));
      std::vector<std::int64_t> codes;
      for (const auto& customer : found.items) codes.push_back(customer.sankhya_customer_code);
      return std::pair{found.total, codes};
    });
  };
  const char* customer_texts[] = {"jose", "maria", "cidade"};
  std::vector<std::vector<std::int64_t>> by_statements;
  for (const char* typed : customer_texts)
    for (const auto sort : zr_base::enum_values<CustomerSort>()) {
      const auto [total, codes] = customers_paged(typed, sort);
      expect_each_once(total, codes, fmt::format("customers \"{}\" by {}", typed, zr_base::enum_name(sort)));
      by_statements.push_back(codes);
    }
  // Held in memory, they come in the same order: a list paged before the sync pass held them, and on after it, gives
  // each once too.
  must(store.hold_searched());
  ASSERT_TRUE(must(store.run(holds_customers)));
  auto expected = by_statements.begin();
  for (const char* typed : customer_texts)
    for (const auto sort : zr_base::enum_values<CustomerSort>())
      EXPECT_EQ(customers_paged(typed, sort).second, *expected++)
          << "customers \"" << typed << "\" by " << zr_base::enum_name(sort) << ", held";
}

/// What the store's connection holds of the products for the typed searches, the store keeps a copy of: a connection
/// opened later takes it while the products are as they were, and goes back to the store's statements where they
/// changed since or the copy is not whole, until the products are held again, as after a sync pass.
TEST(OfflineSearch, AConnectionOpenedLaterTakesTheHeldProductsFromTheStoresCopyWhileTheyHold) {
  const zr_test::TempDir folder;
  const auto path = folder / "held.sqlite";
  const Store first = must(open_keyed(path));
  fill(first, sizes[1], 9, true);
  const auto holds = [](const Store& store) { return must(store.run(holds_products)); };
  const auto expect_as_by_reading = [](const Store& store, const std::string& after) {
    for (const auto sort : zr_base::enum_values<ProductSort>()) {
      const auto page = must(store.run(search_products, zr_api::ProductsQuery{{.sort = sort}, "caneca", 20, 5}, "1",
                                       zr_base::enum_values<zr_core::Branch>()));
      Found found{page.total};
      for (const auto& row : page.items) found.codes.push_back(std::to_string(row.product.sankhya_product_code));
      EXPECT_EQ(found, typed_products_by_reading(store, "caneca", sort)) << after << " by " << zr_base::enum_name(sort);
    }
  };
  expect_as_by_reading(first, "held nowhere yet");
  EXPECT_FALSE(holds(first));
  must(first.hold_searched());
  EXPECT_TRUE(holds(first));
  // Opened later, as at the next sign-in: the first search takes the copy.
  {
    const Store later = must(open_keyed(path));
    expect_as_by_reading(later, "taken from the copy");
    EXPECT_TRUE(holds(later));
  }
  // Or the first sync pass, before any search: it takes the copy too, which it neither compares with what it holds nor
  // writes again.
  {
    const Store later = must(open_keyed(path));
    std::vector<std::string> statements;
    must(later.run([&](Connection& connection) -> Stored<> {
      connection.trace([&](std::string_view sql) { statements.emplace_back(sql); });
      return {};
    }));
    must(later.hold_searched());
    must(later.run([&](Connection& connection) -> Stored<> {
      connection.trace({});
      return {};
    }));
    EXPECT_THAT(statements, Each(Not(HasSubstr("held_copies"))));
    EXPECT_TRUE(holds(later));
    expect_as_by_reading(later, "taken from the copy by the sync pass");
  }
  const char* writes[] = {
      "update sk_products set descricao = 'Caneca Nova ' || codigo_produto where codigo_produto % 5 = 1",
      "update sk_inventory set qtd_disponivel = 0 where codigo_produto % 3 = 0",
      "update held_copies set copy = substr(copy, 1, length(copy) - 3)",
      "update held_copies set copy = x'02000000ffffffff'"};
  for (const char* write : writes) {
    const Store later = must(open_keyed(path));
    expect_as_by_reading(later, fmt::format("before {}", write));
    execute(first, write);
    expect_as_by_reading(later, fmt::format("after {}, by a connection that held them before", write));
    const Store after = must(open_keyed(path));
    expect_as_by_reading(after, fmt::format("after {}, by a connection opened after", write));
    if (!text::contains(write, "held_copies")) {
      EXPECT_FALSE(holds(later)) << write;
      EXPECT_FALSE(holds(after)) << write;
    }
    // As after a sync pass: made on a connection of its own, and taken by the store's, whose copy is then of them.
    must(after.hold_searched());
    EXPECT_TRUE(holds(after)) << write;
    expect_as_by_reading(after, fmt::format("after {}, made on a connection of its own", write));
    const Store next = must(open_keyed(path));
    expect_as_by_reading(next, fmt::format("after {}, from the copy made again", write));
    EXPECT_TRUE(holds(next)) << write;
  }
}

/// What was made of one store is not taken by another whose products were written as often: as a sync pass whose
/// connection read the store that was then set aside as damaged, and hands what it made to the store made in its
/// place, which a pull of the same size then brings to the same count of writes.
TEST(OfflineSearch, WhatIsHeldOfOneStoreIsNotTakenByAnother) {
  const zr_test::TempDir folder;
  const Store damaged = must(open_keyed(folder / "damaged.sqlite"));
  const Store anew = must(open_keyed(folder / "anew.sqlite"));
  fill(damaged, sizes[1], 9, true);
  fill(anew, sizes[1], 9, true);
  execute(damaged, "update sk_products set descricao = 'Caneca ' || codigo_produto where codigo_produto % 3 = 0");
  execute(anew, "update sk_products set descricao = 'Prato ' || codigo_produto where codigo_produto % 3 = 0");
  const auto made = must(damaged.run(products_to_hold));
  ASSERT_TRUE(made);
  must(anew.run([&](Connection& connection) -> Stored<> {
    hold_products(connection, *made);
    return {};
  }));
  const auto expect_as_by_reading = [](const Store& store, const std::string& what) {
    for (const auto sort : zr_base::enum_values<ProductSort>()) {
      const auto page = must(store.run(search_products, zr_api::ProductsQuery{{.sort = sort}, "caneca", 20, 5}, "1",
                                       zr_base::enum_values<zr_core::Branch>()));
      Found found{page.total};
      for (const auto& row : page.items) found.codes.push_back(std::to_string(row.product.sankhya_product_code));
      EXPECT_EQ(found, typed_products_by_reading(store, "caneca", sort)) << what << " by " << zr_base::enum_name(sort);
    }
  };
  expect_as_by_reading(anew, "on the store's connection");
  EXPECT_FALSE(must(anew.run(holds_products)));
  const Store later = must(open_keyed(folder / "anew.sqlite"));
  expect_as_by_reading(later, "on a connection opened later");
}

/// What the searches hold of the customers and of the products is made each alone: where one fails on an error of the
/// store, the other is held all the same, the one that failed is searched by the store's statements, exactly, and the
/// failure is told.
TEST(OfflineSearch, WhatTheSearchesHoldOfEachIsMadeWhereTheOthersFails) {
  const struct {
    const char* what;
    std::string unreadable;
    bool customers_held, products_held;
  } cases[] = {
      {"a customer's key of the address that is not a text",
       "update customer_words set address_key = 7 where rowid = (select min(rowid) from sk_customers where "
       "deleted_at is null and coalesce(ativo, 1) = 1)",
       false, true},
      {"a product's name that is not a text",
       "update product_search set name = x'ff' where codigo_produto = (select min(codigo_produto) from product_search "
       "where listed = 1)",
       true, false},
  };
  for (const auto& [what, unreadable, customers_held, products_held] : cases) {
    SCOPED_TRACE(what);
    const zr_test::TempDir folder;
    const Store store = must(open_keyed(folder / "held.sqlite"));
    fill(store, sizes[1], 11, true);
    execute(store, unreadable);
    LogCapture log(zr_base::log::Level::Warn);
    EXPECT_FALSE(store.hold_searched());
    EXPECT_THAT(log.take(), ElementsAre("the searches hold nothing in memory"));
    EXPECT_EQ(must(store.run(holds_customers)), customers_held);
    EXPECT_EQ(must(store.run(holds_products)), products_held);
    expect_typed_questions_as_by_reading(store, what);
  }
}

/// Where the products are held in memory as they are, a typed question counts nothing and reads a page, whatever the
/// sort.
TEST(OfflineSearch, HeldProductsAreReadAPage) {
  const Store store = must(Store::open(":memory:", std::nullopt));
  fill(store, sizes[1], 5, true);
  must(store.hold_searched());
  const auto counting = ContainsRegex(R"(count\(\*\).* from product_search )");
  for (const char* typed : {"caneca", "prato", "fundo 3", "a"})
    for (const auto sort : zr_base::enum_values<ProductSort>()) {
      const auto what = fmt::format("products \"{}\" by {}", typed, zr_base::enum_name(sort));
      const auto question = [&](Connection& connection) {
        must(
            search_products(connection, {{.sort = sort}, typed, 20, 20}, "1", zr_base::enum_values<zr_core::Branch>()));
      };
      EXPECT_THAT(statements_of(store, question), Each(Not(counting))) << what;
      EXPECT_THAT(full_scans(store, question), IsEmpty()) << what;
    }
}

}  // namespace
}  // namespace zr_store::queries
