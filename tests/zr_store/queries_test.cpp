/*
 * Runs the store's queries against an in-memory database holding one small fixed set of rows, and
 * compares the codes they return, in order, with lists worked out by hand. The fixture's
 * constructor loads the rows anew for each test, so a test may update them without touching
 * another. The helpers run a search with fixed defaults, unwrap the result and reduce a page to
 * its codes. The expected lists lean on the rows as a whole, so changing one row can move results
 * in several tests.
 */
#include "zr_store/queries.h"

#include <gmock/gmock.h>

#include "support/store.h"

namespace zr_store::queries {
namespace {

using namespace testing;
using namespace zr_api;
using namespace zr_test;
using Codes = std::vector<std::int64_t>;
using enum zr_core::Branch;

// `column1, *` uses the first value twice, as id and as code, so the two agree in products and
// customers. Several rows are there to be left out: product 8 has stock only in company 3, which
// no searched branch reads, product 9 and customer 4 are inactive, and price table 3 is deleted.
constexpr const char* rows = R"sql(
insert into sk_products (id, codigo_produto, descricao, referencia, ativo, lancamento, classificacoes, created_at, updated_at)
select column1, *, 0, 0 from (values
  (123, 'Mug', '7891000001233', 'S', 0, '[["Table","Cups",null]]'),
  (1234, 'Bowl', null, 'S', 1, '[["Table","Bowls",null],["Garden","Cups",null]]'),
  (5, 'VASO DE CERÂMICA', null, 'S', 0, '[["too","short"]]'),
  (6, 'Jug 50% glass', null, 'S', 0, '[]'),
  (7, 'Jug 500', null, 'S', 0, '[]'),
  (8, 'Out of stock', null, 'S', 0, '[]'),
  (9, 'Discontinued', '999', 'N', 0, '[["Gone",null,null]]'));
insert into sk_inventory (id, codigo_produto, codigo_empresa, codigo_local, qtd_disponivel, controle, created_at, updated_at)
select random(), *, '', 0, 0 from (values
  (123, 1, '10100', 2), (123, 1, '10400', 3), (123, 1, '999', 50), (123, 2, '10100', -4), (123, 4, '11200', 7),
  (1234, 1, '10100', 20), (5, 1, '10100', 1), (6, 2, '10100', 1), (7, 1, '10100', 1), (8, 3, '10100', 1), (9, 1, '10100', 1));
insert into sk_price_tables (id, codigo_tabela, nome, deleted_at, created_at, updated_at)
select column1, *, 0, 0 from (values ('10', 'Ten', null), ('2', '  ', null), ('A''', null, null), ('3', 'Deleted', 1));
insert into sk_prices (id, codigo_produto, codigo_tabela, unidade, valor_unitario, preco_anterior, codigo_local_estoque,
                       controle, created_at, updated_at)
select random(), *, '', '', 0, 0 from (values
  (123, 'A''', 'UN', 10, 12), (123, 'A''', 'CX', 90, null), (123, '2', 'UN', 0, null), (123, '3', 'UN', 1, null),
  (1234, 'A''', 'UN', 25.5, null), (5, 'A''', 'UN', 0, null));
insert into sk_customers (id, codigo_cliente, nome, razao, cnpj_cpf, end_uf, end_cidade, end_bairro, ativo, titulos_abertos,
                          titulos_vencidos, valor_titulos_vencidos, ultimo_pedido_em, codigo_tabela_preco, tipo,
                          created_at, updated_at)
select column1, *, 'J', 0, 0 from (values
  (1, 'José', 'José da Silva Ltda', '12345678000190', 'SP ', 'Campinas', null, null, 2, 1, 80.5, '2024-05-10', '10'),
  (2, 'Åna a*b', null, null, 'RJ', 'Niterói', 'São José', 1, 1, 0, 0, '2024-03-01', '2'),
  (3, 'Zeca', null, null, 'SP', null, null, 1, 0, 0, 0, null, '3'),
  (4, 'José Inativo', null, null, 'MG', 'Betim', null, 0, 0, 0, 0, null, '10'));
update sk_customers set telefone_ddd = '11', telefone_numero = iif(id = '1', '11987654321', '112345'),
                        codigo_empresa_preferencial = 4;
)sql";

class Queries : public Test {
 protected:
  // The store is initialised before this body runs, so the rows go into an open database.
  Queries() { execute(store, rows); }

  ProductPage products(std::optional<std::string> search, ProductsFilter filter = {},
                       std::vector<Branch> branches = {Sadik, Wmb, Twb}) {
    // The limit of 50 exceeds the number of rows, so a page holds every match and its total equals
    // its length. The quote in the price table's code would break a statement that pasted it in.
    return must(store.run(search_products, ProductsQuery{filter, search, 50}, "A'", branches));
  }
  CustomerPage customers(std::optional<std::string> search, CustomersFilter filter = {}) {
    // A fixed today keeps the results apart from the clock: customer 1 ordered on that very day,
    // and customer 2 70 days before it.
    return must(store.run(search_customers, CustomersQuery{search, filter, "2024-05-10", 50}));
  }
  static Codes codes(const ProductPage& page) {
    Codes found;
    for (const auto& row : page.items) found.push_back(row.product.sankhya_product_code);
    return found;
  }
  static Codes codes(const CustomerPage& page) {
    Codes found;
    for (const auto& customer : page.items) found.push_back(customer.sankhya_customer_code);
    return found;
  }

  Store store = must(Store::open(":memory:", std::nullopt));
};

TEST_F(Queries, FindProductsByNameCodeOrBarcode) {
  const std::pair<const char*, Codes> cases[] = {{"  ", {1234, 6, 7, 123, 5}},
                                                 {" 123 ", {123, 1234}},
                                                 {"0123", {123}},
                                                 {"50%", {6}},
                                                 {"J_g", {}},
                                                 {"\\", {}},
                                                 {"CERÂMICA", {5}},
                                                 {"cerâmica", {5}},
                                                 {"001233", {123}},
                                                 {"789100", {}},
                                                 {"78910000", {123}},
                                                 {"' or 1 --", {}}};
  for (const auto& [search, expected] : cases) {
    const auto page = products(search);
    EXPECT_EQ(codes(page), expected) << search;
    EXPECT_EQ(page.total, expected.size()) << search;
  }
  EXPECT_TRUE(products("001233").by_barcode);
  EXPECT_FALSE(products("123").by_barcode);
}

TEST_F(Queries, FilterSortAndPageProducts) {
  // Segment and category must meet in the same classification: 1234 has Table with Bowls and
  // Garden with Cups, so Table and Cups together leave only 123. By stock, 123 comes second with 5
  // + 7 = 12. Products 6, 7 and 5 come last in both price orders, since a price of 0 counts as
  // none, and equal ones go by name.
  const std::pair<ProductsFilter, Codes> cases[] = {{{.categories = {"Cups"}}, {1234, 123}},
                                                    {{.segments = {"Table"}, .categories = {"Cups"}}, {123}},
                                                    {{.marks = {ProductMark::Launch, ProductMark::Outlet}}, {1234}},
                                                    {{.sort = ProductSort::Code}, {5, 6, 7, 123, 1234}},
                                                    {{.sort = ProductSort::Stock}, {1234, 123, 6, 7, 5}},
                                                    {{.sort = ProductSort::PriceLow}, {123, 1234, 6, 7, 5}},
                                                    {{.sort = ProductSort::PriceHigh}, {1234, 123, 6, 7, 5}}};
  for (const auto& [filter, expected] : cases) EXPECT_EQ(codes(products({}, filter)), expected);
  // Product 123 has -4 in this branch, which does not count as stock, so only 6 is left.
  EXPECT_THAT(codes(products({}, {}, {Wmb})), ElementsAre(6));
  EXPECT_THAT(codes(products({}, {.sort = ProductSort::Stock}, {})), IsEmpty());

  // Sadik has stock of four products, by name 1234, 7, 123 and 5; skipping one and taking two
  // gives 7 and 123. Without a price table none has a price, and the price order falls back to the
  // name.
  const auto page = must(store.run(search_products, ProductsQuery{{.sort = ProductSort::PriceLow}, {}, 2, 1},
                                   std::nullopt, std::vector{Sadik}));
  EXPECT_THAT(codes(page), ElementsAre(7, 123));
  EXPECT_EQ(page.total, 4u);
  EXPECT_EQ(page.items[1].price, std::nullopt);
}

TEST_F(Queries, StockCountsOnlySellableLocationsOfTheSearchedBranches) {
  // Sadik's 5 is 2 + 3, without the 50 at location 999. The -4 of Wmb shows as 0, and so does Twb,
  // whose 7 are not read because that branch was not searched. The price is that of the unit UN,
  // not the 90 of CX.
  EXPECT_THAT(products("Mug", {}, {Wmb, Sadik}).items,
              ElementsAre(FieldsAre(_, 5, ElementsAre(Pair("SADIK", 5), Pair("TWB", 0), Pair("WMB", 0)), 10, 12)));
  // A code without stock, even an unknown one such as 404, still gets an entry of 0.
  EXPECT_THAT(must(store.run(branch_stock, Twb, Codes{123, 404})), ElementsAre(FieldsAre(123, 7), FieldsAre(404, 0)));
  EXPECT_THAT(must(store.run(branch_stock, Wmb, Codes{123})), ElementsAre(FieldsAre(123, 0)));
}

TEST_F(Queries, AnswerForTheCatalogue) {
  const auto options = must(store.run(filter_options));
  // Codes that are numbers sort by value, "2" before "10", and the others follow.
  EXPECT_THAT(options.price_tables, ElementsAre(FieldsAre("2", _), FieldsAre("10", _), FieldsAre("A'", _)));
  EXPECT_EQ(options.default_price_table, "2");
  EXPECT_THAT(options.branches, SizeIs(3));
  // With customer 4 inactive, tables "10" and "2" have one customer each; once it is active, "10"
  // has two and becomes the default.
  execute(store, "update sk_customers set ativo = 1");
  EXPECT_EQ(must(store.run(default_price_table)), "10");

  EXPECT_THAT(must(store.run(product_detail, 123)).prices,
              ElementsAre(FieldsAre("2", "UN", std::nullopt, _, "  "), FieldsAre("A'", "CX", 90, _, _),
                          FieldsAre("A'", "UN", 10, 12, _)));
  // An unknown product is an error, whereas a price table with a blank name and a reference
  // without an active product are successes that hold nothing.
  EXPECT_FALSE(store.run(product_detail, 404));
  EXPECT_EQ(must(store.run(price_table_by_code, "10")), "Ten");
  EXPECT_EQ(must(store.run(price_table_by_code, "2")), std::nullopt);
  // "999" belongs to the inactive product 9, so it is passed over and the next reference decides.
  EXPECT_EQ(must(store.run(product_code_by_reference, std::vector<std::string>{"999", "7891000001233"})), 123);
  EXPECT_EQ(must(store.run(product_code_by_reference, std::vector<std::string>{"999"})), std::nullopt);
}

TEST_F(Queries, FindCustomersAndSayWhatMatched) {
  using enum SearchMatch;
  // Accents of Portuguese are ignored, so "jose" finds customer 1 by name and customer 2 by
  // district, but Å is a letter of its own and "ana" finds nothing. The signs * and [ match only
  // themselves. A state is found by its full name, and "SP " counts as SP despite its blank. A
  // blank search lists the active customers with no kind of match, Å sorting after Z.
  const std::tuple<const char*, Codes, std::vector<SearchMatch>> cases[] = {{"jose", {1, 2}, {Name, Address}},
                                                                            {" JOSÉ  DA silva", {1}, {Name}},
                                                                            {"ana", {}, {}},
                                                                            {"a*b", {2}, {Name}},
                                                                            {"j*", {}, {}},
                                                                            {"[", {}, {}},
                                                                            {"003", {3}, {Code}},
                                                                            {"12.345", {1}, {Document}},
                                                                            {"1234", {}, {}},
                                                                            {"niteroi", {2}, {SearchMatch::City}},
                                                                            {"sao  paulo", {1, 3}, {State}},
                                                                            {" ", {1, 3, 2}, {}}};
  for (const auto& [search, expected, kinds] : cases) {
    const auto page = customers(search);
    EXPECT_EQ(codes(page), expected) << search;
    EXPECT_EQ(page.matched_by, kinds) << search;
  }
}

TEST_F(Queries, FilterAndSortCustomers) {
  using zr_core::CustomerLegend;
  // Values within one filter are alternatives, while different filters must hold together.
  // Customer 1 has an overdue bill, so neither Bills nor Clear takes it in. "bad" has no bar
  // between state and city and is ignored. A customer without orders counts as the oldest.
  const std::pair<CustomersFilter, Codes> cases[] = {
      {{.purchases = {CustomerLegend::Today, CustomerLegend::None}}, {1, 3}},
      {{.purchases = {CustomerLegend::Quarter}}, {2}},
      {{.bills = {BillsFilter::Bills, BillsFilter::Clear}}, {3, 2}},
      {{.bills = {BillsFilter::Overdue}, .states = {"SP"}}, {1}},
      {{.cities = {"RJ|Niterói", "bad"}}, {2}},
      {{.sort = CustomerSort::Recent}, {1, 2, 3}},
      {{.sort = CustomerSort::Oldest}, {3, 2, 1}}};
  for (const auto& [filter, expected] : cases) EXPECT_EQ(codes(customers({}, filter)), expected);

  const auto places = must(store.run(customer_places));
  // Customer 3 has no city, so it counts for its state alone.
  EXPECT_THAT(places.states, ElementsAre(PlaceState{"RJ", 1}, PlaceState{"SP", 2}));
  EXPECT_THAT(places.cities, ElementsAre(PlaceCity{"RJ", "Niterói", 1}, PlaceCity{"SP", "Campinas", 1}));
}

TEST_F(Queries, ReadACustomersRowStrictly) {
  const auto jose = must(store.run(customer_by_code, 1)).value();
  EXPECT_EQ(jose.trade_name, "José");
  // The stored number already has eleven digits and stays as it is; customer 3's 112345 gets the
  // 11 put before it, although it begins with 11 too.
  EXPECT_EQ(jose.phone, "11987654321");
  EXPECT_EQ(jose.preferred_branch, Twb);
  EXPECT_THAT(jose.activity, FieldsAre("2024-05-10", 2, 0, 1, 80.5));

  const auto zeca = must(store.run(customer_by_code, 3)).value();
  // Without a company name, nome takes its place and no trade name is left.
  EXPECT_EQ(zeca.company_name, "Zeca");
  EXPECT_EQ(zeca.trade_name, std::nullopt);
  EXPECT_EQ(zeca.phone, "11112345");

  // SQLite keeps the word as text even in a numeric column, and reading the row then fails instead
  // of taking it for 0.
  execute(store, "update sk_customers set titulos_abertos = 'many'");
  EXPECT_FALSE(store.run(customer_by_code, 1));
}

}  // namespace
}  // namespace zr_store::queries
