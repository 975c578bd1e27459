// The customer and the product searches against a reference of their own: a name as the back office sends it, with
// blanks of several kinds, accents apart from their letters, letters from outside Portuguese and ligatures, is found
// by its text typed as it is shown, in upper or lower case and with single blanks, and its Portuguese letters also
// without their accents; by the back office and by the store alike.
#include <algorithm>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "support/store.h"
#include "zr_api/procedures.h"
#include "zr_store/pull.h"
#include "zr_store/queries.h"

namespace zr_store::queries {
namespace {

using namespace testing;
using namespace zr_test;

// One name with the texts that must find it. The plain texts drop only Portuguese accents: "SØREN
// MOVEIS" loses that of Ó and keeps its Ø. The list is empty where a name has no such accent.
struct Named {
  const char* name;
  /// As it is shown, in other cases and with single blanks.
  std::vector<const char*> typed;
  /// The same without the accents of Portuguese, which only the customer search passes over.
  std::vector<const char*> plain;
};

/// Each name holds a word of its own, so that it is among the first found.
const Named names[] = {
    {"Quiosque Ac\u0327ucena Xerém",
     {"Quiosque Açucena Xerém", "quiosque açucena", "QUIOSQUE AÇUCENA"},
     {"acucena xerem"}},
    {"Joa\u0303o Mo\u0301veis Zabumba", {"João Móveis Zabumba", "joão móveis", "JOÃO MÓVEIS"}, {"JOAO MOVEIS"}},
    {"Casa  Açucena  Quixabá", {"Casa  Açucena  Quixabá", "casa açucena quixabá", "CASA AÇUCENA"}, {"Quixaba"}},
    {"Loja\u00a0Xique\u00a0Central", {"Loja\u00a0Xique\u00a0Central", "loja xique central", "LOJA XIQUE"}, {}},
    {"Bazar\tZumbi\tNorte", {"Bazar\tZumbi\tNorte", "bazar zumbi norte", "zumbi  norte"}, {}},
    {"Strauß Presentes", {"Strauß Presentes", "strauß", "STRAUSS PRESENTES"}, {}},
    {"Søren Móveis", {"Søren Móveis", "søren", "SØREN MÓVEIS"}, {"SØREN MOVEIS"}},
    {"Cæsar Utilidades", {"Cæsar Utilidades", "cæsar", "CÆSAR"}, {}},
    {"Ångström Louças", {"Ångström Louças", "ångström", "ÅNGSTRÖM LOUÇAS"}, {"ÅNGSTRÖM LOUCAS"}},
    {"Łódź Comércio", {"Łódź Comércio", "łódź", "ŁÓDŹ COMÉRCIO"}, {"łódź comercio"}},
    {"Şişli Bazar", {"Şişli Bazar", "şişli", "ŞIŞLI BAZAR"}, {}},
    {"Œuvre Decorações", {"Œuvre Decorações", "œuvre", "ŒUVRE DECORAÇÕES"}, {"ŒUVRE DECORACOES"}},
    {"Oﬁcina Rústica", {"Oﬁcina Rústica", "oficina rústica", "OFICINA RÚSTICA"}, {"oficina rustica"}},
    {"Baﬄe Cozinhas", {"Baﬄe Cozinhas", "baffle", "BAFFLE COZINHAS"}, {}},
};

/// The typed texts that a search of `found` misses, each with its name.
template <class Found>
std::vector<std::string> missed(const std::vector<std::int64_t>& codes, bool plain_too, Found found) {
  // Codes and names go together by index, so there must be at least as many codes as names; the
  // callers assert this first. Misses are gathered instead of ending the test at the first, so
  // that one run shows them all.
  std::vector<std::string> misses;
  for (std::size_t index = 0; index < std::size(names); ++index) {
    // This is a copy, so adding the plain texts leaves the shared table as it was.
    std::vector typed = names[index].typed;
    if (plain_too) typed.insert(typed.end(), names[index].plain.begin(), names[index].plain.end());
    for (const char* text : typed)
      if (std::ranges::count(found(text), codes[index]) == 0)
        misses.push_back(fmt::format("\"{}\" for \"{}\"", text, names[index].name));
  }
  return misses;
}

// The caller says where an item keeps its code, since a customer has it directly and a product row
// has it inside its product.
template <class Page>
std::vector<std::int64_t> codes_of(const Page& page, auto code) {
  std::vector<std::int64_t> codes;
  for (const auto& item : page.items) codes.push_back(code(item));
  return codes;
}

// A back office for tests, a client of it and a store in a temporary folder. The order of the
// members matters: the client is made from the office, and the store's file lies in the folder, so
// each must exist before what uses it and outlive it.
struct Pulled : ::testing::Test {
  // The assertion needs a function that returns nothing, and a failure leaves this helper, not the
  // test that called it.
  void pull(const std::vector<std::string>& resources) {
    for (const auto& report : pull::pull_all(resources, api, store).reports)
      ASSERT_TRUE(report.ok()) << report.error->text;
  }

  // The column comes back as text, hence the conversion. The check for emptiness is an EXPECT
  // because an ASSERT cannot stand in a function that returns a value.
  std::vector<std::int64_t> first_codes(const std::string& query) {
    std::vector<std::int64_t> codes;
    for (const auto& code : column(store, query)) codes.push_back(std::stoll(code));
    EXPECT_FALSE(codes.empty());
    return codes;
  }

  BackOffice office;
  zr_api::ApiClient api = client_of(office);
  zr_test::TempDir folder;
  std::optional<Store> kept{must(open_keyed(folder / "pulled.sqlite"))};
  // Refers to the object inside `kept`, so it must not be used between a reset of `kept` and the
  // next emplace, which builds the new store in the same place.
  Store& store = *kept;
};

TEST_F(Pulled, ACustomerIsFoundByItsNameTypedAsItIsShownOnlineAndOffline) {
  const std::vector<std::string> customers{"customers"};
  // The first pull is needed to learn which codes exist; the names are then changed in the office,
  // and the second pull brings them into the store.
  pull(customers);
  const auto codes = first_codes(
      fmt::format("select codigo_cliente from sk_customers where deleted_at is null and coalesce(ativo, 1) = 1 "
                  "order by codigo_cliente limit {}",
                  std::size(names)));
  // An ASSERT, because fewer codes than names would send the index past the end.
  ASSERT_THAT(codes, SizeIs(std::size(names)));
  // The second name holds none of the typed words, so a hit has to come from the first.
  for (std::size_t index = 0; index < codes.size(); ++index)
    office.rename_customer(codes[index], names[index].name, fmt::format("Cliente {} Ltda", index));
  pull(customers);

  const auto code = [](const zr_api::Customer& customer) { return customer.sankhya_customer_code; };
  EXPECT_THAT(missed(codes, true,
                     [&](const char* typed) {
                       const auto page =
                           zr_api::customers_list(api, {.search = typed, .today = "2024-05-20", .limit = 100});
                       EXPECT_TRUE(page) << page.error().text;
                       // A failed request is reported above and then counts as finding nothing, so
                       // the remaining texts are still tried.
                       return page ? codes_of(*page, code) : std::vector<std::int64_t>{};
                     }),
              IsEmpty())
      << "online";
  EXPECT_THAT(missed(codes, true,
                     [&](const char* typed) {
                       const zr_api::CustomersQuery query{.search = typed, .limit = 100};
                       return codes_of(must(store.run([&](Connection& c) { return search_customers(c, query); })),
                                       code);
                     }),
              IsEmpty())
      << "offline";
}

TEST_F(Pulled, AProductIsFoundByItsNameTypedAsItIsShownOnlineAndOffline) {
  // Inventory is pulled as well, because a product without stock in the searched branches is not
  // listed.
  const std::vector<std::string> products{"products", "inventory"};
  pull(products);
  const auto codes = first_codes(
      fmt::format("select codigo_produto from sk_products where ativo = 'S' and deleted_at is null order by 1 limit {}",
                  std::size(names)));
  ASSERT_THAT(codes, SizeIs(std::size(names)));
  // Stock in both searched branches keeps a product from being missed for any reason but its name.
  for (std::size_t index = 0; index < codes.size(); ++index)
    office.change_product({.code = codes[index], .name = names[index].name, .stock = {{"SADIK", 40}, {"WMB", 40}}});
  pull(products);

  const auto code = [](const zr_api::ProductRow& row) { return row.product.sankhya_product_code; };
  const zr_core::Branch branches[] = {zr_core::Branch::Sadik, zr_core::Branch::Wmb};
  // The plain texts are left out here, because the product search tells accented letters from bare
  // ones.
  EXPECT_THAT(missed(codes, false,
                     [&](const char* typed) {
                       // Online the branches travel inside the filters, while the store takes them
                       // as an argument of their own.
                       const zr_api::ProductsQuery query{
                           .filters = {.branches = {branches[0], branches[1]}}, .search = typed, .limit = 100};
                       const auto page = zr_api::products_list(api, query);
                       EXPECT_TRUE(page) << page.error().text;
                       return page ? codes_of(*page, code) : std::vector<std::int64_t>{};
                     }),
              IsEmpty())
      << "online";
  EXPECT_THAT(
      missed(codes, false,
             [&](const char* typed) {
               const zr_api::ProductsQuery query{.search = typed, .limit = 100};
               return codes_of(
                   must(store.run([&](Connection& c) { return search_products(c, query, std::nullopt, branches); })),
                   code);
             }),
      IsEmpty())
      << "offline";
}

/// A store whose keys were made the earlier way has them made again when it opens.
TEST_F(Pulled, KeysMadeTheEarlierWayAreMadeAgain) {
  pull({"customers", "products", "inventory"});
  const auto customer = first_codes(
      "select codigo_cliente from sk_customers where deleted_at is null and "
      "coalesce(ativo, 1) = 1 order by 1 limit 1")[0];
  const auto product = first_codes(
      "select codigo_produto from sk_products where ativo = 'S' and deleted_at is null order by 1 limit 1")[0];
  // This name has double blanks, and the search below has single ones. A key that only lowers the
  // name keeps the double blanks and does not hold the typed text, so finding it shows that the
  // keys were made again.
  office.rename_customer(customer, names[2].name, "Cliente Ltda");
  office.change_product({.code = product, .name = names[2].name, .stock = {{"SADIK", 40}}});
  pull({"customers", "products", "inventory"});
  // Writes the keys the earlier way, fills the word index from them and takes the migrations whose
  // tag begins with 0042_ off the record, so that opening the store runs them again. The escape
  // makes the underscore a plain character instead of a wildcard.
  execute(store, R"sql(
    update sk_customers set name_key = nome || char(10) || coalesce(razao, '');
    update product_search set name_key = lower(name);
    delete from product_words;
    insert into product_words (rowid, name_key) select codigo_produto, name_key from product_search;
    delete from zr_migrations where tag like '0042\_%' escape '\';
  )sql");
  // The store is closed first, because emplace evaluates its argument before it destroys the old
  // value and would open the file while the earlier store still held it.
  kept.reset();
  kept.emplace(must(open_keyed(folder / "pulled.sqlite")));
  const zr_core::Branch branches[] = {zr_core::Branch::Sadik};
  // Both searches share one run; the first that fails ends it, and `must` then deals with the
  // error.
  const auto found = must(store.run([&](Connection& c) -> Stored<std::pair<zr_api::CustomerPage, zr_api::ProductPage>> {
    const auto customers = ZR_TRY(search_customers(c, {.search = "casa açucena quixabá", .limit = 5}));
    const auto products =
        ZR_TRY(search_products(c, {.search = "casa açucena quixabá", .limit = 5}, std::nullopt, branches));
    return std::pair(customers, products);
  }));
  EXPECT_THAT(codes_of(found.first, [](const auto& item) { return item.sankhya_customer_code; }),
              ElementsAre(customer));
  EXPECT_THAT(codes_of(found.second, [](const auto& row) { return row.product.sankhya_product_code; }),
              ElementsAre(product));
}

}  // namespace
}  // namespace zr_store::queries
