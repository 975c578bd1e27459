// The customer search against its texts matched anew at each search: the typed key looked for in the keys of every
// customer's names, address and city, made from the texts as they are stored then. Both must find the same customers,
// in the same order, and say the same of what matched, for every question, so that the kept keys follow every write;
// the rest of the query is the search's own. And the search against a reference of its own, online and offline: a
// name typed as it is shown, in any case, finds its customer.
#include <random>
#include <set>
#include <thread>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "support/store.h"
#include "zr_api/procedures.h"
#include "zr_base/record.h"
#include "zr_base/text.h"
#include "zr_store/pull.h"
#include "zr_store/queries.h"
#include "zr_store/sync_state.h"

namespace zr_store::queries {
namespace {

using namespace testing;
using namespace zr_test;
using zr_api::BillsFilter;
using zr_api::CustomersFilter;
using zr_api::CustomerSort;
using zr_api::SearchMatch;
using zr_core::CustomerLegend;
namespace text = zr_base::text;

/// As the keys are made, but from the texts as they are stored at the time of the search.
const CustomerTextMatch from_the_texts{
    .bound = [](std::string_view key) { return std::string(key); },
    .holds =
        [](CustomerTexts texts, std::string_view key) {
          const auto holds = [&](const char* column) {
            return fmt::format("instr(match_key(coalesce({}, '')), {}) > 0", column, key);
          };
          switch (texts) {
            case CustomerTexts::Names: return fmt::format("({} or {})", holds("nome"), holds("razao"));
            case CustomerTexts::Address: return fmt::format("({} or {})", holds("end_logradouro"), holds("end_bairro"));
            case CustomerTexts::City: break;
          }
          return holds("end_cidade");
        },
};

/// What a search finds: how many, what matched, and the codes of the page in its order.
struct Found {
  std::uint32_t total = 0;
  std::vector<SearchMatch> matched_by;
  std::vector<std::int64_t> codes;

  bool operator==(const Found&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Found& found) {
    out << found.total << " matched by";
    for (const auto kind : found.matched_by) out << " " << zr_base::enum_name(kind);
    out << ":";
    for (const auto code : found.codes) out << " " << code;
    return out;
  }
};

/// By the search itself, or by the same search with its texts matched another way.
Found found_by_search(const Store& store, const zr_api::CustomersQuery& query,
                      const CustomerTextMatch* match = nullptr) {
  const auto page = must(store.run([&](Connection& connection) {
    return match ? search_customers_matching(connection, query, *match) : search_customers(connection, query);
  }));
  Found found{page.total, page.matched_by, {}};
  for (const auto& customer : page.items) found.codes.push_back(customer.sankhya_customer_code);
  return found;
}

/// Pieces of names and places in several cases and accents, decomposed or not, with letters that the search compares
/// exactly (Å, Ø, ß, ý, dotless and dotted i), wildcards and blanks of several kinds. Each name ends in its customer's
/// code, so that the order of two customers is never left to chance.
constexpr const char* pieces[] = {
    "José",    "JOSÉ",   "jose",    "Jôse",  "Jose\u0301", "Åna",     "ANA",   "ana",   "Ação",    "AÇÃO",     "acao",
    "São",     "SAO",    "Paulo",   "Ølen",  "straße",     "STRASSE", "İzmir", "izmir", "ıris",    "ǅemal",    "a*b",
    "[x]",     "50%",    "D'Ávila", "Ýves",  "ýves",       "ÿ",       "Ñandu", "nandu", "Müller",  "MULLER",   "Öz",
    "Ç",       "da",     "Silva",   "silva", "Ltda",       "a\tb",    "a\nb",  "a  b",  "Niterói", "Campinas", "Rua",
    "Avenida", "Centro", "Jardim",  "?",     "ſilva",      "Кирилл",  "a_b",   "100%",  "_"};
constexpr const char* states[] = {"SP", "SP ", "RJ", "MG", "sp", "", "PR"};

std::string sql_text(std::string_view text) { return "'" + text::replace_all(text, "'", "''") + "'"; }

void fill(const Store& store, int customers, std::uint32_t seed) {
  std::mt19937 random(seed);
  const auto pick = [&](int count) { return static_cast<int>(random() % count); };
  const auto words = [&](int most, int code) {
    std::string joined;
    for (int word = 0, count = 1 + pick(most); word < count; ++word)
      joined += std::string(pieces[pick(std::size(pieces))]) + (pick(6) ? " " : pick(2) ? "  " : "");
    return sql_text(code ? joined + std::to_string(code) : joined);
  };
  const auto maybe = [&](std::string value) { return pick(6) ? std::move(value) : std::string("null"); };
  std::string sql = "begin;";
  for (int index = 0; index < customers; ++index) {
    const int code = index % 9 == 0 ? 1000 + index : 12000 + index;
    sql += fmt::format(
        "insert into sk_customers (id, codigo_cliente, tipo, nome, razao, cnpj_cpf, end_logradouro, end_bairro, "
        "end_cidade, end_uf, ativo, deleted_at, titulos_abertos, titulos_vencidos, valor_titulos_vencidos, "
        "ultimo_pedido_em, created_at, updated_at) values ('c{}', {}, 'J', {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, "
        "{}, {}, 0, 0);",
        code, code, words(3, code), maybe(words(3, code)), maybe(fmt::format("'{:014d}'", code * 7919)),
        maybe(words(2, 0)), maybe(words(1, 0)), maybe(words(1, 0)), maybe(sql_text(states[pick(std::size(states))])),
        pick(8) ? "null" : std::to_string(pick(2)), pick(12) ? "null" : "1", pick(3), pick(3) ? 0 : 1 + pick(3),
        pick(4) ? "0" : std::to_string(pick(900)),
        pick(5) ? fmt::format("'2024-{:02d}-{:02d}'", 1 + pick(5), 1 + pick(28)) : "null");
  }
  execute(store, sql + "commit;");
}

std::vector<zr_api::CustomersQuery> questions() {
  const std::optional<std::string> searches[] = {std::nullopt,
                                                 "",
                                                 "  ",
                                                 "jose",
                                                 "JOSÉ",
                                                 "  josé  da silva ",
                                                 "Jose\u0301",
                                                 "e\u0301",
                                                 "ana",
                                                 "åna",
                                                 "ÅNA",
                                                 "acao",
                                                 "ação",
                                                 "a",
                                                 "A",
                                                 "c",
                                                 "ç",
                                                 "straße",
                                                 "strasse",
                                                 "ß",
                                                 "ı",
                                                 "i",
                                                 "izmir",
                                                 "i\u0307zmir",
                                                 "ǆ",
                                                 "ǅ",
                                                 "ý",
                                                 "Ý",
                                                 "ÿ",
                                                 "ñ",
                                                 "ñandu",
                                                 "ølen",
                                                 "silva",
                                                 "a*b",
                                                 "*",
                                                 "?",
                                                 "[",
                                                 "]",
                                                 "[x]",
                                                 "50%",
                                                 "%",
                                                 "_",
                                                 "a_b",
                                                 "a%b",
                                                 "d'avila",
                                                 "d\"avila",
                                                 "\"\"\"",
                                                 "a b",
                                                 "a\tb",
                                                 "são paulo",
                                                 "sao  paulo",
                                                 "sp",
                                                 "Rio de Janeiro",
                                                 "niteroi",
                                                 "centro",
                                                 "9 jose",
                                                 "9jose",
                                                 "1000",
                                                 "01009",
                                                 "12",
                                                 "00000007919",
                                                 "79.190.000",
                                                 "11.222.333",
                                                 "0.079.190/0",
                                                 "кирилл",
                                                 "\u200b",
                                                 "' or 1 --"};
  const CustomersFilter filters[] = {{},
                                     {.bills = {BillsFilter::Overdue}},
                                     {.bills = {BillsFilter::Bills, BillsFilter::Clear}, .states = {"SP", "RJ"}},
                                     {.cities = {"SP|Campinas", "RJ|Niterói", "bad"}},
                                     {.purchases = {CustomerLegend::Month, CustomerLegend::None}}};
  std::vector<zr_api::CustomersQuery> all;
  for (std::size_t index = 0; index < std::size(searches); ++index)
    for (const auto sort : zr_base::enum_values<CustomerSort>())
      for (std::size_t variant = 0; variant < std::size(filters); ++variant) {
        auto filter = filters[variant];
        filter.sort = sort;
        all.push_back({searches[index], filter, "2024-05-20", variant % 2 ? 7u : 50u, variant == 3 ? 9u : 0u});
      }
  return all;
}

/// Makes what the searches hold in memory, which they then take for as long as the customers are not written.
void hold(const Store& store) {
  must(store.hold_searched());
  ASSERT_TRUE(must(store.run(holds_customers)));
}

void expect_the_same(const Store& store, const std::vector<zr_api::CustomersQuery>& asked) {
  for (const auto& query : asked)
    ASSERT_EQ(found_by_search(store, query), found_by_search(store, query, &from_the_texts))
        << "\"" << query.search.value_or("(none)") << "\" " << zr_base::json_text(zr_base::to_json(query.filters))
        << " limit " << query.limit << " offset " << query.offset;
}

TEST(CustomerSearch, FindsWhatItsTextsMatchedAnewFind) {
  const Store store = must(Store::open(":memory:", std::nullopt));
  fill(store, 900, 20);
  expect_the_same(store, questions());
  // Found again among the customers held in memory: those with nothing chosen.
  hold(store);
  std::vector<zr_api::CustomersQuery> unfiltered;
  std::ranges::copy_if(questions(), std::back_inserter(unfiltered), [](const zr_api::CustomersQuery& query) {
    return query.filters == CustomersFilter{.sort = query.filters.sort};
  });
  expect_the_same(store, unfiltered);
  // The questions find something of every kind, and most letters find many customers.
  std::set<SearchMatch> kinds;
  for (const auto& query : questions())
    for (const auto kind : found_by_search(store, query).matched_by) kinds.insert(kind);
  EXPECT_EQ(kinds.size(), zr_base::enum_values<SearchMatch>().size());
  EXPECT_GT(found_by_search(store, {.search = "jose", .limit = 1}).total, 100u);
}

/// A question that finds more customers than a statement can bind row ids, counted from the kept sets or found among
/// the held: its last page, a page past its end and a page larger than that bound are each what reading every row
/// gives.
TEST(CustomerSearch, APageOfMoreFoundThanAStatementBindsIsWhatReadingEveryRowGives) {
  const Store store = must(Store::open(":memory:", std::nullopt));
  execute(store, R"sql(
    with recursive n(i) as (select 1 union all select i + 1 from n where i < 33500)
    insert into sk_customers (id, codigo_cliente, tipo, nome, end_uf, titulos_abertos, titulos_vencidos, created_at,
                              updated_at)
    select 'c' || i, i, 'J', 'Cliente ' || i, 'SP', 0, 0, 0, 0 from n;
  )sql");
  const std::vector<zr_api::CustomersQuery> asked{
      {.filters = {.states = {"SP"}}, .limit = 50, .offset = 33480},
      {.filters = {.bills = {BillsFilter::Clear}}, .limit = 50, .offset = 33500},
      {.filters = {.states = {"SP"}}, .limit = 33000, .offset = 100},
      {.search = "cliente", .limit = 33000, .offset = 100},
  };
  std::vector<Found> by_reading;
  for (const auto& query : asked) by_reading.push_back(found_by_search(store, query));
  ASSERT_EQ(by_reading[0].total, 33500u);
  ASSERT_EQ(by_reading[0].codes.size(), 20u);
  hold(store);
  for (std::size_t index = 0; index < asked.size(); ++index)
    EXPECT_EQ(found_by_search(store, asked[index]), by_reading[index]) << index << ", held";
  execute(store, "delete from customers_found");
  must(store.run([](Connection& connection) -> Stored<> {
    connection.held("customers").reset();
    return {};
  }));
  for (std::size_t index = 0; index < asked.size(); ++index)
    EXPECT_EQ(found_by_search(store, asked[index]), by_reading[index]) << index << ", counted from the sets";
}

/// The keys follow every write to the customers, whoever makes it.
TEST(CustomerSearch, FollowsChangesToTheCustomers) {
  const Store store = must(Store::open(":memory:", std::nullopt));
  fill(store, 200, 7);
  hold(store);
  execute(store, R"sql(
    update sk_customers set nome = 'Renomeado Ação ' || codigo_cliente where codigo_cliente % 3 = 0;
    update sk_customers set razao = null, end_bairro = 'São José' where codigo_cliente % 4 = 0;
    update sk_customers set end_logradouro = 'RUA JOSÉ', end_cidade = null where codigo_cliente % 5 = 0;
    update sk_customers set end_cidade = 'Niterói' where codigo_cliente % 7 = 0;
    update sk_customers set codigo_cliente = codigo_cliente + 100000 where codigo_cliente % 11 = 0;
    delete from sk_customers where codigo_cliente % 13 = 1;
    insert or replace into sk_customers (id, codigo_cliente, tipo, nome, created_at, updated_at)
    select id, codigo_cliente, 'F', 'Substituído ' || codigo_cliente, 0, 0 from sk_customers where codigo_cliente % 17 = 2;
    insert into sk_customers (id, codigo_cliente, tipo, nome, end_cidade, created_at, updated_at)
    values ('c12006', 12006, 'J', 'Mudou Ação', 'CAMPINAS', 0, 0), ('new', 99, 'J', 'Jôse Novo', 'Niterói', 0, 0)
    on conflict (id) do update set nome = excluded.nome, end_cidade = excluded.end_cidade, ativo = 1, deleted_at = null;
  )sql");
  std::vector<zr_api::CustomersQuery> asked;
  for (const char* search : {"renomeado", "acao", "sao jose", "rua jose", "niteroi", "substituido", "jose", "campinas"})
    for (const auto sort : zr_base::enum_values<CustomerSort>())
      asked.push_back({search, {.sort = sort}, "2024-05-20", 300});
  // What was held is of the customers before the writes.
  EXPECT_FALSE(must(store.run(holds_customers)));
  expect_the_same(store, asked);
  hold(store);
  expect_the_same(store, asked);
  EXPECT_GT(found_by_search(store, {.search = "SUBSTITUÍDO", .limit = 1}).total, 0u);
  EXPECT_EQ(found_by_search(store, {.search = "mudou acao", .limit = 5}).codes, (std::vector<std::int64_t>{12006}));
}

/// A text that names a state finds the state's customers and, once each, those whose texts hold it elsewhere or with no
/// state at all; an inactive customer of the state is not counted, and a page goes on past the state's.
TEST(CustomerSearch, AStateTypedFindsItsCustomersAndTheRestOnce) {
  const Store store = must(Store::open(":memory:", std::nullopt));
  execute(store, R"sql(
    insert into sk_customers (id, codigo_cliente, tipo, nome, end_logradouro, end_cidade, end_uf, ativo, created_at,
                              updated_at)
    values ('a', 1, 'J', 'Empório São Paulo', null, 'Campinas', null, null, 0, 0),
           ('b', 2, 'J', 'Loja Bela', null, 'Santos', 'SP ', null, 0, 0),
           ('c', 3, 'J', 'Loja Carioca', null, 'São Paulo', 'RJ', 1, 0, 0),
           ('d', 4, 'J', 'Loja Desativada', null, 'Santos', 'SP', 0, 0, 0),
           ('e', 5, 'J', 'Bar São Paulo', null, 'Santos', 'SP', 1, 0, 0),
           ('f', 6, 'J', 'Loja Mineira', 'Rua São Paulo', 'Belo Horizonte', 'MG', 1, 0, 0),
           ('g', 7, 'J', 'Loja Gaúcha', null, 'Porto Alegre', '', 1, 0, 0);
  )sql");
  for (const auto sort : zr_base::enum_values<CustomerSort>())
    for (int asked = 0; asked < 2; ++asked) {
      const zr_api::CustomersQuery query{.search = "São Paulo", .filters = {.sort = sort}, .limit = 4, .offset = 1};
      const auto found = found_by_search(store, query);
      EXPECT_EQ(found, found_by_search(store, query, &from_the_texts)) << zr_base::enum_name(sort);
      EXPECT_EQ(found.total, 5u);
      EXPECT_THAT(found.matched_by,
                  UnorderedElementsAre(SearchMatch::Name, SearchMatch::Address, SearchMatch::City, SearchMatch::State));
      EXPECT_EQ(found.codes.size(), 4u);
    }
}

/// What matched counts the state's own customers too: where only they hold the typed state in their names, address or
/// city, those kinds are still said, by its code as by its name, counted anew, kept and held. A customer outside the
/// state that holds it but is inactive says nothing; one without a state that holds it is found, and one whose state is
/// written in small letters is not of the state.
TEST(CustomerSearch, AStateTypedSaysWhatItsOwnCustomersTextsMatched) {
  const Store store = must(Store::open(":memory:", std::nullopt));
  execute(store, R"sql(
    insert into sk_customers (id, codigo_cliente, tipo, nome, end_logradouro, end_cidade, end_uf, ativo, created_at,
                              updated_at)
    values ('a', 1, 'J', 'Espaço São Paulo', 'Rua Spina', 'Espera Feliz', 'SP', null, 0, 0),
           ('b', 2, 'J', 'Loja Bela', 'Rua São Paulo', 'São Paulo', ' SP', 1, 0, 0),
           ('c', 3, 'J', 'Loja Carioca', null, 'Niterói', 'RJ', 1, 0, 0),
           ('d', 4, 'J', 'Espaço Desativado São Paulo', 'Rua Spina', 'Espera Feliz', 'RJ', 0, 0, 0),
           ('e', 5, 'J', 'Espeto', null, 'Niterói', null, 1, 0, 0),
           ('f', 6, 'J', 'Loja Seis', null, 'Santos', 'sp', 1, 0, 0);
  )sql");
  const auto every_kind =
      UnorderedElementsAre(SearchMatch::Name, SearchMatch::Address, SearchMatch::City, SearchMatch::State);
  for (const bool held : {false, true}) {
    if (held) hold(store);
    for (const auto& [typed, total] : {std::pair{"sp", 3u}, {"São Paulo", 2u}})
      for (int asked = 0; asked < 2; ++asked) {
        const zr_api::CustomersQuery query{.search = typed, .limit = 50};
        const auto found = found_by_search(store, query);
        EXPECT_EQ(found, found_by_search(store, query, &from_the_texts)) << typed << ", held " << held;
        EXPECT_EQ(found.total, total) << typed;
        EXPECT_THAT(found.matched_by, every_kind) << typed << ", held " << held << ", asked " << asked + 1;
      }
  }
}

/// What the searches hold in memory answers only for the customers as they were when it was made: a write of any kind,
/// alone, on the store's connection or on another of the same file, and one that comes between the making on a
/// connection of its own and the keeping, leaves the search answering for the customers as they are after it.
TEST(CustomerSearch, AnswersForTheCustomersAsTheyAreAfterAnyOneWrite) {
  const std::string added =
      "insert into sk_customers (id, codigo_cliente, tipo, nome, end_cidade, created_at, updated_at) "
      "values ('fresh', 77, 'J', 'Jôse Recém Chegado', 'Niterói', 0, 0)";
  const std::string first_jose =
      "rowid = (select min(rowid) from sk_customers where ativo is null and deleted_at is null and nome like 'J%')";
  const struct {
    const char* what;
    std::string write;
    bool elsewhere;
  } writes[] = {
      {"one added", added, false},
      {"one added elsewhere", added, true},
      {"renamed elsewhere",
       "update sk_customers set nome = 'Recém Renomeado ' || codigo_cliente where codigo_cliente % 3 = 0", true},
      {"one made inactive", "update sk_customers set ativo = 0 where " + first_jose, false},
      {"one added and one made inactive", added + "; update sk_customers set ativo = 0 where " + first_jose, false},
      {"one removed softly", "update sk_customers set deleted_at = 1 where " + first_jose, false},
      {"one removed elsewhere", "delete from sk_customers where " + first_jose, true},
      // A row that takes another's code in its place removes that one without its delete triggers.
      {"one replaced by its code",
       "insert or replace into sk_customers (id, codigo_cliente, tipo, nome, end_cidade, created_at, updated_at) "
       "select 'fresh', codigo_cliente, 'J', 'Outro Cliente', 'Niterói', 0, 0 from sk_customers where " +
           first_jose,
       false},
  };
  std::vector<zr_api::CustomersQuery> asked;
  for (const char* search : {"jose", "recem", "renomeado", "77", "a"})
    for (const auto sort : zr_base::enum_values<CustomerSort>()) asked.push_back({search, {.sort = sort}, "", 300});
  for (const auto& [what, write, elsewhere] : writes) {
    SCOPED_TRACE(what);
    const zr_test::TempDir folder;
    const auto store = must(open_keyed(folder / "customers.sqlite"));
    fill(store, 200, 5);
    const auto other = must(open_keyed(folder / "customers.sqlite"));
    hold(store);
    execute(elsewhere ? other : store, write);
    expect_the_same(store, asked);
    hold(store);
    expect_the_same(store, asked);
  }
  const zr_test::TempDir folder;
  const auto store = must(open_keyed(folder / "customers.sqlite"));
  fill(store, 200, 5);
  const auto reader = must(open_keyed(folder / "customers.sqlite"));
  auto made = must(reader.run(customers_to_hold));
  ASSERT_TRUE(made.has_value());
  execute(store, added);
  must(store.run([&](Connection& connection) -> Stored<> {
    hold_customers(connection, std::move(*made));
    return {};
  }));
  expect_the_same(store, asked);
}

/// As the program has it: the customers held in memory are made again on one thread, after writes on another
/// connection, while another thread searches; each answer is the store's as it stands when it is asked.
TEST(CustomerSearch, AnswersWhileWhatItHoldsIsMadeAgainOnAnotherThread) {
  const zr_test::TempDir folder;
  const auto store = must(open_keyed(folder / "customers.sqlite"));
  fill(store, 300, 9);
  const auto other = must(open_keyed(folder / "customers.sqlite"));
  std::atomic<bool> done = false;
  std::jthread making([&] {
    for (int round = 0; round < 12; ++round) {
      execute(other, fmt::format("update sk_customers set nome = 'Jose Trocado {0} ' || codigo_cliente where "
                                 "codigo_cliente % 12 = {0}",
                                 round));
      must(store.hold_searched());
    }
    done = true;
  });
  int asked = 0;
  while (!done || asked < 12) {
    const zr_api::CustomersQuery query{"trocado", {.sort = CustomerSort::Name}, "", 50, 0};
    // Both on one state of the store, which the other connection's writes do not change until it ends.
    const auto [held, read] = must(store.run([&](Connection& connection) -> Stored<std::pair<Found, Found>> {
      std::pair<Found, Found> both;
      ZR_TRY(connection.batch("begin"));
      for (auto* found : {&both.first, &both.second}) {
        const auto page = ZR_TRY(found == &both.first ? search_customers(connection, query)
                                                      : search_customers_matching(connection, query, from_the_texts));
        *found = {page.total, page.matched_by, {}};
        for (const auto& customer : page.items) found->codes.push_back(customer.sankhya_customer_code);
      }
      ZR_TRY(connection.batch("commit"));
      return both;
    }));
    ASSERT_EQ(held, read) << "asked " << asked;
    ++asked;
    // Leaves the store to the other thread between questions, as a user types.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

/// The pull writes a first answer and a new scope's whole table as they stream in, and a later answer's changes and
/// removals record by record.
TEST(CustomerSearch, FollowsWhatThePullWrites) {
  BackOffice office;
  const auto api = client_of(office);
  const zr_test::TempDir folder;
  const auto store = must(open_keyed(folder / "pulled.sqlite"));
  const std::vector<std::string> customers{"customers"};
  const auto pull = [&] {
    for (const auto& report : pull::pull_all(customers, api, store).reports)
      ASSERT_TRUE(report.ok()) << report.error->text;
  };
  std::vector<zr_api::CustomersQuery> asked;
  for (const char* search : {"a", "sao", "jose", "ação renomeada", "niteroi", "outro cliente"})
    for (const auto sort : zr_base::enum_values<CustomerSort>()) asked.push_back({search, {.sort = sort}, "", 500});

  pull();
  expect_the_same(store, asked);
  hold(store);
  expect_the_same(store, asked);
  const auto codes = column(store, "select codigo_cliente from sk_customers order by codigo_cliente limit 2");
  ASSERT_THAT(codes, SizeIs(2));
  const auto scope = must(store.run(sync_state::read, "customers")).scope.value();
  office.answer({"orders.syncPull", "customers"},
                fmt::format(R"({{"deltas":[{{"resource":"customers","cursor":"c2","scope":"{}","records":[
                    {{"id":"customer-{}","codigoCliente":{},"tipo":"PJ","nome":"AÇÃO Renomeada","endCidade":"NITERÓI"}},
                    {{"id":"another","codigoCliente":999999,"tipo":"PJ","nome":"Outro Cliente","razao":"Ação"}}],
                    "deleted":["customer-{}"]}}],"serverTime":"2024-05-10T12:00:00.000Z"}})",
                            scope, codes[0], codes[0], codes[1]));
  pull();
  EXPECT_FALSE(must(store.run(holds_customers)));
  expect_the_same(store, asked);
  hold(store);
  expect_the_same(store, asked);
  const auto codes_found = [&](const char* search) {
    return found_by_search(store, {.search = search, .limit = 500}).codes;
  };
  EXPECT_THAT(codes_found("acao renomeada"), ElementsAre(std::stoll(codes[0])));
  EXPECT_THAT(codes_found("outro cliente"), ElementsAre(999999));

  office.new_scope();
  pull();
  EXPECT_FALSE(must(store.run(holds_customers)));
  expect_the_same(store, asked);
  hold(store);
  expect_the_same(store, asked);
  EXPECT_THAT(codes_found("acao renomeada"), IsEmpty());
  EXPECT_THAT(codes_found("outro cliente"), IsEmpty());
}

TEST(CustomerSearch, KeysAreFilledFromWhatAnEarlierStoreHolds) {
  const zr_test::TempDir folder;
  const auto path = folder / "earlier.sqlite";
  {
    const auto earlier = must(open_keyed(path));
    execute(earlier, R"sql(
      drop trigger customer_words_keyed;
      drop trigger customer_words_removed;
      drop table customer_words;
      delete from zr_migrations where tag like '0041\_%' escape '\';
      drop trigger customer_keys_added;
      drop trigger customer_keys_changed;
      drop view customer_keys_source;
      alter table sk_customers drop column name_key;
      alter table sk_customers drop column address_key;
      alter table sk_customers drop column city_key;
      delete from zr_migrations where tag like '0038\_%' escape '\';
    )sql");
    fill(earlier, 150, 3);
  }
  const auto store = must(open_keyed(path));
  std::vector<zr_api::CustomersQuery> asked;
  for (const char* search : {"a", "jose", "sao", "niteroi", "ç"})
    for (const auto sort : zr_base::enum_values<CustomerSort>()) asked.push_back({search, {.sort = sort}, "", 200});
  expect_the_same(store, asked);
  EXPECT_THAT(column(store, "select count(*) from sk_customers where name_key is null or city_key is null"),
              ElementsAre("0"));
}

/// A question of many asked again in another sort walks the held customers testing each by its code, texts, city and
/// state: where a page of those found by one of these lies among customers found only by another, each page is what
/// reading every row gives, with row ids left sparse by removals.
TEST(CustomerSearch, AQuestionOfManyAskedAgainInAnotherSortFindsByEveryKindAsReadingEveryRowDoes) {
  const Store store = must(Store::open(":memory:", std::nullopt));
  execute(store, R"sql(
    with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000)
    insert into sk_customers (id, codigo_cliente, tipo, nome, end_cidade, end_uf, titulos_abertos, titulos_vencidos,
                              valor_titulos_vencidos, ultimo_pedido_em, created_at, updated_at)
    select 'c' || i, i, 'J', case when i % 2 = 0 then 'Spina Campinas ' else 'Loja ' end || i,
           case when i % 3 = 0 then 'Campinas' else 'Santos' end, case when i % 4 = 1 then 'RJ' else 'SP' end, 0, 0,
           i % 11, '2024-01-' || printf('%02d', 1 + i % 28), 0, 0 from n;
    delete from sk_customers where codigo_cliente % 7 = 0;
  )sql");
  hold(store);
  for (const char* typed : {"sp", "campinas", "sao paulo"})
    for (const auto sort : zr_base::enum_values<CustomerSort>())
      for (const std::uint32_t offset : {0u, 30u})
        expect_the_same(store, {{.search = typed, .filters = {.sort = sort}, .limit = 50, .offset = offset}});
  EXPECT_GT(found_by_search(store, {.search = "campinas", .limit = 1}).total, 1000u);
}

/// Customers that every sort puts level, with the same names, day, bills and overdue sum, walked page by page with
/// pages that end among them: each customer comes once, whether the statements read the page, the held customers or
/// the store's sets answer it, and after a write before the customers are held again.
TEST(CustomerSearch, AWalkOfCustomersThatTieGivesEachOnce) {
  const Store store = must(Store::open(":memory:", std::nullopt));
  execute(store, R"sql(
    with recursive n(i) as (select 1 union all select i + 1 from n where i < 3000)
    insert into sk_customers (id, codigo_cliente, tipo, nome, razao, end_cidade, end_uf, titulos_abertos,
                              titulos_vencidos, valor_titulos_vencidos, ultimo_pedido_em, created_at, updated_at)
    select 'c' || i, (i * 7919) % 100003, 'J', case when i % 9 = 0 then 'Loja Igual' else 'Bar' end, 'Mesma Razao',
           case i % 4 when 0 then 'Santos' when 1 then 'Campinas' when 2 then 'Bauru' else 'Niteroi' end,
           case when i % 10 < 1 then 'SP' else 'RJ' end, 0, 0, (i % 2) * 10,
           case when i % 5 = 0 then null else '2024-05-0' || (1 + i % 2) end, 0, 0 from n;
  )sql");
  const auto walk = [&](const zr_api::CustomersQuery& asked, const char* how) {
    std::vector<std::int64_t> seen;
    std::uint32_t total = 0;
    for (std::uint32_t offset = 0;; offset += asked.limit) {
      auto query = asked;
      query.offset = offset;
      const auto found = found_by_search(store, query);
      total = found.total;
      seen.insert(seen.end(), found.codes.begin(), found.codes.end());
      if (found.codes.size() < asked.limit) break;
    }
    const auto what = fmt::format("{} \"{}\" by {} of {}", how, asked.search.value_or(""),
                                  zr_base::enum_name(asked.filters.sort), asked.limit);
    EXPECT_EQ(std::set<std::int64_t>(seen.begin(), seen.end()).size(), seen.size()) << what;
    EXPECT_EQ(seen.size(), total) << what;
  };
  const auto walk_all = [&](const char* how) {
    for (const auto sort : zr_base::enum_values<CustomerSort>())
      for (const std::uint32_t limit : {50u, 170u}) {
        walk({.search = "igual", .filters = {.sort = sort}, .limit = limit}, how);
        walk({.search = "sp", .filters = {.sort = sort}, .limit = limit}, how);
        walk({.filters = {.sort = sort}, .limit = limit}, how);
        walk({.filters = {.states = {"SP"}, .sort = sort}, .limit = limit}, how);
        walk({.filters = {.cities = {"RJ|Bauru", "SP|Santos", "SP|Campinas"}, .sort = sort}, .limit = limit}, how);
        walk({.search = "bar",
              .filters = {.bills = {BillsFilter::Clear}, .states = {"SP"}, .sort = sort},
              .limit = limit},
             how);
      }
  };
  walk_all("by the statements");
  hold(store);
  walk_all("held");
  execute(store, "update sk_customers set nome = 'Loja Igual' where codigo_cliente % 10 = 3");
  walk_all("after a write");
  hold(store);
  walk_all("held again");
}

/// Forgets what the searches hold in memory and every kept count, as a connection opened later has it: the next
/// question is counted from the store's sets.
void forget_held(const Store& store) {
  execute(store, "delete from customers_found");
  must(store.run([](Connection& connection) -> Stored<> {
    connection.held("customers").reset();
    return {};
  }));
}

/// Each recency of purchases chosen, alone, with others and with words, is counted from the store's sets of the days of
/// the last orders as reading every row counts it: last orders on the bounds of the windows, with a time of day,
/// shorter than a day, empty or absent. And three words or more, whose pairs the sets hold, also where they stand
/// apart.
TEST(CustomerSearch, AChosenRecencyOrThreeWordsCountedFromTheSetsAreWhatReadingEveryRowGives) {
  const Store store = must(Store::open(":memory:", std::nullopt));
  fill(store, 900, 11);
  execute(store, R"sql(
    update sk_customers set ultimo_pedido_em = case codigo_cliente % 13
      when 0 then '2024-05-20' when 1 then '2024-05-20T09:30:00.000Z' when 2 then '2024-05-01' when 3 then '2024-04-30'
      when 4 then '2024-04-30T23:59' when 5 then '' when 6 then '2024' when 7 then '2024-02-20' when 8 then '2024-02-19'
      when 9 then '2023-05-20' when 10 then '2023-11-19T12:00' when 11 then '2025-01-01' else ultimo_pedido_em end
    where codigo_cliente % 3 = 0;
    update sk_customers set end_logradouro = 'Rua das Palmeiras ' || (codigo_cliente % 4) where codigo_cliente % 7 = 0;
    update sk_customers set nome = case codigo_cliente % 5 when 0 then 'Mercado José da Silva'
      when 1 then 'José da Costa da Silva' when 2 then 'Silva da José' else 'Jose da Silva Filho' end
    where codigo_cliente % 11 = 0;
  )sql");
  const std::vector<std::vector<CustomerLegend>> chosen{{},
                                                        {CustomerLegend::Today},
                                                        {CustomerLegend::Month},
                                                        {CustomerLegend::Quarter},
                                                        {CustomerLegend::Semester},
                                                        {CustomerLegend::Year},
                                                        {CustomerLegend::None},
                                                        {CustomerLegend::Month, CustomerLegend::Quarter},
                                                        {CustomerLegend::Today, CustomerLegend::None},
                                                        {CustomerLegend::Overdue}};
  std::vector<zr_api::CustomersQuery> asked;
  for (const auto& purchases : chosen)
    for (const auto& search : std::vector<std::optional<std::string>>{
             std::nullopt, "jose", "a", "sp", "1000", "jose da silva", "ose da silv", "rua das palmeiras 2",
             "josé da costa da silva", "da silva filho"})
      for (const auto sort : zr_base::enum_values<CustomerSort>()) {
        asked.push_back({search, {.purchases = purchases, .sort = sort}, "2024-05-20", 50, 0});
        asked.push_back(
            {search, {.purchases = purchases, .bills = {BillsFilter::Clear}, .sort = sort}, "2024-05-20", 7, 3});
      }
  hold(store);
  forget_held(store);
  expect_the_same(store, asked);
  // Held as they are, three words and more are tested by the keys held in memory, and a recency alone or with words is
  // counted and paged there by the days of the last orders.
  hold(store);
  execute(store, "delete from customers_found");
  expect_the_same(store, asked);
  // Pages far on, and in each sort, where a recency finds few or many.
  for (const auto& purchases : chosen)
    for (const auto sort : zr_base::enum_values<CustomerSort>())
      for (const std::uint32_t offset : {0u, 49u, 150u, 400u})
        expect_the_same(store, {{std::nullopt, {.purchases = purchases, .sort = sort}, "2024-05-20", 20, offset},
                                {"jose", {.purchases = purchases, .sort = sort}, "2024-05-20", 20, offset}});
  // Those found are many, and every window finds some.
  EXPECT_GT(found_by_search(store, {.filters = {.purchases = {CustomerLegend::None}}, .today = "2024-05-20"}).total,
            100u);
  for (const auto& purchases : chosen)
    EXPECT_GT(found_by_search(store, {.filters = {.purchases = purchases}, .today = "2024-05-20"}).total, 0u);
  EXPECT_GT(found_by_search(store, {.search = "rua das palmeiras", .limit = 1}).total, 100u);
  EXPECT_EQ(found_by_search(store, {.search = "josé da costa da silva", .limit = 1}).total,
            found_by_search(store, {.search = "jose da costa", .limit = 1}).total);
  // Right after a few writes, as a pass brings them, the sets made before are mended by those written.
  execute(store, R"sql(
    update sk_customers set nome = 'Novo José da Silva', ultimo_pedido_em = '2024-05-02', ativo = null,
                            deleted_at = null, end_uf = 'SP'
    where codigo_cliente = (select min(codigo_cliente) from sk_customers where ultimo_pedido_em is null);
    update sk_customers set ativo = 0 where codigo_cliente = (select max(codigo_cliente) from sk_customers
                                                              where nome like 'Mercado%' and ativo is null);
    update sk_customers set ultimo_pedido_em = null, titulos_abertos = 0
    where codigo_cliente = (select min(codigo_cliente) from sk_customers where ultimo_pedido_em = '2024-05-01');
    delete from sk_customers where codigo_cliente = (select min(codigo_cliente) from sk_customers
                                                     where end_logradouro like 'Rua das%');
    insert into sk_customers (id, codigo_cliente, tipo, nome, end_logradouro, end_uf, titulos_abertos,
                              ultimo_pedido_em, created_at, updated_at)
    values ('new', 999999, 'J', 'Jose da Silva Nova', 'Rua das Palmeiras 2', 'SP', 0, '2024-05-19', 0, 0);
  )sql");
  forget_held(store);
  expect_the_same(store, asked);
}

/// A customer's text that is not UTF-8, wherever its fault lies, fails the search that reads it onto a page, however
/// the page is read: by the statements, among the held customers one by one or all at once, and from the store's sets.
TEST(CustomerSearch, ATextThatIsNotUtf8FailsThePageThatReadsIt) {
  for (const char* razao :
       {"x'ff' || 'Razao Social Ltda'", "'Razao So' || x'ff' || 'cial Ltda'", "'Razao Social Ltda' || x'c3'"}) {
    SCOPED_TRACE(razao);
    const Store store = must(Store::open(":memory:", std::nullopt));
    execute(store, fmt::format(R"sql(
      with recursive n(i) as (select 1 union all select i + 1 from n where i < 300)
      insert into sk_customers (id, codigo_cliente, tipo, nome, end_uf, titulos_abertos, titulos_vencidos, created_at,
                                updated_at)
      select 'c' || i, i, 'J', 'Cliente ' || (1000 + i), 'SP', 0, 0, 0, 0 from n;
      update sk_customers set razao = cast({} as text) where codigo_cliente = 1;
    )sql",
                               razao));
    const auto fails = [&](const zr_api::CustomersQuery& query, const char* how) {
      const auto page = store.run([&](Connection& connection) { return search_customers(connection, query); });
      ASSERT_FALSE(page.has_value()) << how;
      EXPECT_THAT(page.error().text, HasSubstr("Invalid UTF-8")) << how;
    };
    fails({.search = "cliente", .limit = 50}, "by the statements");
    hold(store);
    fails({.search = "cliente", .limit = 50}, "held, one by one");
    fails({.search = "cliente", .limit = 300}, "held, all at once");
    fails({.filters = {.states = {"SP"}}, .limit = 50}, "from the sets, one by one");
    fails({.filters = {.states = {"SP"}}, .limit = 300}, "from the sets, all at once");
  }
}

// More than a thousand found among the held customers are kept in the order of the sort for the next pages: walked
// to their end, in turn with another text and another sort, and after each kind of write, every page is what reading
// every row gives, no customer twice and none left out.
TEST(CustomerSearch, EveryPageOfManyFoundAmongTheHeldIsWhatReadingEveryRowGives) {
  const Store store = must(Store::open(":memory:", std::nullopt));
  fill(store, 4000, 3);
  hold(store);
  const auto walk = [&](const char* text, CustomerSort sort) {
    std::vector<std::int64_t> seen;
    std::uint32_t total = 0;
    for (std::uint32_t offset = 0;; offset += 397) {
      const zr_api::CustomersQuery query{.search = text, .filters = {.sort = sort}, .limit = 397, .offset = offset};
      const auto found = found_by_search(store, query);
      ASSERT_EQ(found, found_by_search(store, query, &from_the_texts))
          << text << " " << zr_base::enum_name(sort) << " from " << offset;
      total = found.total;
      seen.insert(seen.end(), found.codes.begin(), found.codes.end());
      if (found.codes.empty()) break;
    }
    EXPECT_EQ(std::set<std::int64_t>(seen.begin(), seen.end()).size(), seen.size()) << text;
    EXPECT_EQ(seen.size(), total) << text;
  };
  const auto in_turn = [&] {
    for (const char* text : {"a", "e", "a"})
      for (const auto sort : {CustomerSort::Recent, CustomerSort::Name, CustomerSort::Recent})
        expect_the_same(store, {{.search = text, .filters = {.sort = sort}, .limit = 50, .offset = 1200}});
  };
  const char* writes[] = {
      "insert into sk_customers (id, codigo_cliente, tipo, nome, end_uf, created_at, updated_at) "
      "values ('new', 5, 'J', 'Aaaa Nova', 'SP', 0, 0)",
      "update sk_customers set ativo = 0 where codigo_cliente in "
      "(select codigo_cliente from sk_customers where nome like '%a%' limit 40)",
      "delete from sk_customers where codigo_cliente % 7 = 3"};
  for (const char* write : writes) {
    for (const char* text : {"a", "sp"})
      for (const auto sort : zr_base::enum_values<CustomerSort>()) walk(text, sort);
    in_turn();
    execute(store, write);
    // Asked before the customers are held again, and after.
    expect_the_same(store, {{.search = "a", .filters = {.sort = CustomerSort::Name}, .limit = 50, .offset = 1200}});
    hold(store);
  }
  for (const char* text : {"a", "sao paulo", "sp"})
    for (const auto sort : zr_base::enum_values<CustomerSort>()) walk(text, sort);
}

}  // namespace
}  // namespace zr_store::queries
