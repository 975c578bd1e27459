#include "zr_store/pull.h"

#include <algorithm>
#include <future>
#include <map>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "support/store.h"
#include "zr_api/transport.h"
#include "zr_base/memory_claim.h"
#include "zr_base/path.h"
#include "zr_base/record.h"
#include "zr_store/mirror.h"
#include "zr_store/outbox.h"
#include "zr_store/queries.h"
#include "zr_store/sync_state.h"

namespace zr_store::pull {
namespace {

using namespace testing;
using namespace zr_test;

class Mirror : public Test {
 protected:
  Stored<std::uint64_t> apply(const char* resource, const std::string& records, std::vector<std::string> removed = {}) {
    std::vector<zr_base::FreeJson> list;
    for (auto& record : must(zr_base::parse_json(records))) list.emplace_back(record);
    return store.run(apply_delta, must(table_for(resource)), list, removed);
  }

  zr_test::TempDir folder;
  Store store = must(open_keyed(folder / "u.sqlite"));
};

/// Ids of any length and any bytes, the empty one and those longer than a block among them, come back in their order
/// across the blocks that keep them; past its bound, or without room in the share, an id is not kept; the share goes
/// back whole with them.
TEST(RemovedIdsKept, GiveBackEachIdInItsOrderAndTheirShareWhenTheyGo) {
  std::vector<std::string> ids{"",
                               "a",
                               std::string(127, 'x'),
                               std::string(128, 'y'),
                               std::string("\0\xff\x80 z\0", 6),
                               std::string(16384, 'm'),
                               std::string((std::size_t{1} << 20) + 3, 'L'),
                               ""};
  for (int id = 0; id < 200'000; ++id) ids.push_back(fmt::format("{}-{}", std::string(id % 37, 'p'), id));
  {
    RemovedIds kept;
    for (const auto& id : ids) ASSERT_EQ(kept.add(id, zr_base::most_json_memory), RemovedIds::Added::Kept);
    EXPECT_EQ(kept.size(), ids.size());
    EXPECT_TRUE(std::ranges::equal(kept, ids));
    EXPECT_GT(kept.memory(), std::uint64_t{5} << 20);

    RemovedIds bounded;
    std::size_t taken = 0;
    while (bounded.add(ids[8 + taken % 1000], std::uint64_t{2} << 20) == RemovedIds::Added::Kept) ++taken;
    EXPECT_EQ(bounded.size(), taken);
    EXPECT_LE(bounded.memory(), std::uint64_t{2} << 20);

    zr_base::MemoryClaim others;
    ASSERT_TRUE(others.hold(zr_base::most_outside_memory - kept.memory() - bounded.memory() - 1000));
    RemovedIds crowded;
    EXPECT_EQ(crowded.add("a", zr_base::most_json_memory), RemovedIds::Added::Crowded);
    EXPECT_TRUE(crowded.empty());
    EXPECT_EQ(crowded.begin(), crowded.end());
  }
  zr_base::MemoryClaim all;
  EXPECT_TRUE(all.hold(zr_base::most_outside_memory));
}

TEST_F(Mirror, ConvertsEachValueByItsColumnsKind) {
  const std::array<std::string, 3> cases[] = {
      {R"("email": [1, 2])", "email", "'[1,2]'"},
      {R"("codigoVendedor": " 42 ")", "codigo_vendedor", "42"},
      {R"("limiteCredito": "2.5")", "limite_credito", "2.5"},
      {R"("limiteCredito": "12,5")", "limite_credito", "NULL"},
      {R"("ativo": "0")", "ativo", "1"},
      {R"("ativo": false)", "ativo", "0"},
      {R"("ativo": null)", "ativo", "NULL"},
      {R"("syncedAt": "1970-01-01T10:00:00.999-03:00")", "synced_at", "46800"},
      {R"("syncedAt": "2024-05-01T10:00:00")", "synced_at", "NULL"},
      {R"("syncedAt": -1)", "synced_at", "-1"},
      {R"("contatos": "x")", "contatos", R"('"x"')"},
  };
  for (const auto& [field, name, stored] : cases) {
    must(apply("customers", R"([{"id": 1, "codigoCliente": 1, "tipo": "J", "nome": "A", )" + field + "}]"));
    EXPECT_THAT(column(store, "select quote(" + name + ") from sk_customers"), ElementsAre(stored)) << field;
  }
}

TEST_F(Mirror, ADeltaChangesOnlyWhatItCarriesAndIsAllOrNothing) {
  const auto rows = [&] {
    return column(store, "select concat_ws(' ', id, nome, sync_hash) from sk_business_segments");
  };
  EXPECT_EQ(must(apply("business-segments", R"([{"id": "a", "codigoSegmento": 1, "nome": "One", "syncHash": "h"},
      [], {"nome": "no id"}, {"id": "b", "codigoSegmento": 2, "nome": "Two"}, {"id": "a", "codigoSegmento": 1, "nome": "Uno"}])",
                       {"b", "unknown"})),
            1u);
  EXPECT_THAT(rows(), ElementsAre("a Uno h"));

  EXPECT_FALSE(apply("business-segments", R"([{"id": "c", "codigoSegmento": 3, "nome": "Three"}, {"id": "a"}])"));
  EXPECT_THAT(rows(), ElementsAre("a Uno h"));
  EXPECT_EQ(table_for("Customers").error().text, "no table for Customers");
}

TEST_F(Mirror, ARecordMadeAnewTakesTheCodeOfTheOneItReplaces) {
  must(apply("business-segments", R"([{"id": "old", "codigoSegmento": 1, "nome": "One"}])"));
  must(apply("business-segments", R"([{"id": "new", "codigoSegmento": 1, "nome": "One"}])", {"old"}));
  EXPECT_THAT(column(store, "select id from sk_business_segments"), ElementsAre("new"));
}

class Pull : public Mirror {
 protected:
  std::vector<PullReport> pull(std::vector<std::string> resources = {"products"}) {
    return pull_all(resources, api, store).reports;
  }
  std::vector<std::string> product_count() { return column(store, "select count(*) from sk_products"); }
  sync_state::SyncState state() { return must(store.run(sync_state::read, "products")); }

  BackOffice office;
  zr_api::ApiClient api = client_of(office);
};

/// A table kept whole beside the store holds customers' data as the store does: encrypted on the disk, before and
/// after it is made whole; and a copy that fails after some of its rows keeps the table as it was.
TEST_F(Mirror, AWholeTableKeptBesideTheStoreIsEncryptedAndACopyThatFailsKeepsTheRows) {
  must(apply("customers", R"([{"id":"c-kept","codigoCliente":90001,"tipo":"J","nome":"Cliente Guardado"}])"));
  const auto& customers = must(table_for("customers"));
  const auto file = folder / "u.sqlite-pull_arriving_1";
  Staged staged(customers, file, 0);
  staged.shape_as(must(store.run(definition_of, std::string_view(customers.table))));
  for (int code = 1; code <= 3000; ++code)
    staged.add({{"id", code == 2000 ? std::string("c-kept") : fmt::format("c{}", code)},
                {"codigoCliente", code},
                {"tipo", "J"},
                {"nome", fmt::format("Quintanilha Rosário {}", code)},
                {"valorTitulosVencidos", 1234.5 + code}});
  auto slice = staged.take_waiting();
  must(staged.keep(slice));
  const auto in_the_clear = [&] {
    const auto bytes = read_file(file);
    return bytes.starts_with("SQLite format") || bytes.find("Quintanilha") != std::string::npos;
  };
  EXPECT_FALSE(in_the_clear());
  must(store.run([&](Connection& connection) { return staged.open_to(connection); }));
  EXPECT_FALSE(in_the_clear());
  ASSERT_TRUE(staged.comes_ordered());

  // The store's table is not emptied here, so the copy meets the kept record again two thirds of the way through.
  EXPECT_FALSE(store.run(
      [&](Connection& connection) { return connection.transaction([&] { return staged.write(connection); }); }));
  EXPECT_THAT(column(store, "select id || ' ' || nome from sk_customers"), ElementsAre("c-kept Cliente Guardado"));
  must(store.run([&](Connection& connection) { return staged.drop(&connection); }));
  EXPECT_FALSE(std::filesystem::exists(file));
}

/// The prices of a table kept whole bring each product's price in each table in order, made beside the store while
/// the store copies them: encrypted on the disk as well, and gone with the records.
TEST_F(Mirror, ThePricesInOrderMadeBesideTheStoreAreEncryptedAndGoWithTheRecords) {
  must(apply("products", R"([{"id":"p7","codigoProduto":7,"descricao":"Quintanilha Funda","ativo":"S"}])"));
  const auto& prices = must(table_for("prices"));
  const auto file = folder / "u.sqlite-pull_arriving_2";
  Staged staged(prices, file, 0);
  staged.shape_as(must(store.run(definition_of, std::string_view(prices.table))));
  for (int table = 1; table <= 3000; ++table)
    staged.add({{"id", fmt::format("r{}", table)},
                {"codigoProduto", 7},
                {"codigoTabela", fmt::format("{}", table)},
                {"codigoLocalEstoque", "0"},
                {"controle", ""},
                {"unidade", "UN"},
                {"valorUnitario", 1.5 + table}});
  auto slice = staged.take_waiting();
  must(staged.keep(slice));
  must(store.run([&](Connection& connection) { return staged.open_to(connection); }));
  ASSERT_TRUE(staged.makes_beside());
  must(store.run([&](Connection& connection) {
    return connection.transaction([&] { return staged.write(connection); }, Connection::Begin::Deferred);
  }));
  const auto beside = folder / "u.sqlite-pull_arriving_2-in-order";
  const auto bytes = read_file(beside);
  EXPECT_FALSE(bytes.starts_with("SQLite format") || bytes.find("Quintanilha") != std::string::npos);
  EXPECT_THAT(column(store, "select count(*) || ' ' || min(price) || ' ' || max(name) from product_prices"),
              ElementsAre("3000 2.5 Quintanilha Funda"));
  must(store.run([&](Connection& connection) { return staged.drop(&connection); }));
  EXPECT_FALSE(std::filesystem::exists(beside));
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(Pull, BringsEveryResourceAndThenOnlyTheChanges) {
  const std::vector<std::string> resources{"price-tables", "payment-types", "customers",
                                           "products",     "prices",        "inventory"};
  for (const auto& report : pull(resources)) EXPECT_GT(report.received, 0u) << report.resource;
  EXPECT_THAT(office.received("orders.syncPull"), SizeIs(6));

  office.change_product({.code = seeded::mug_at_10, .name = "Caneca Nova"});
  office.fail({"orders.syncPull", "customers"}, 503);
  const auto reports = pull(resources);
  EXPECT_TRUE(reports[2].unavailable());
  EXPECT_EQ(reports[3].received, 1u);
  EXPECT_TRUE(reports[5].ok());
  EXPECT_THAT(column(store, "select descricao from sk_products where codigo_produto = 123"),
              ElementsAre("Caneca Nova"));
  EXPECT_THAT(column(store, "select resource from sync_metadata where last_sync_status = 'failed'"),
              ElementsAre("customers"));
}

/// A pull whose answers bring nothing costs what they do, whatever the tables hold: none of its statements reads a
/// table through. What it records of each table is still what the table holds, and so after a pull of one change.
TEST_F(Pull, ThatBringsNothingReadsNoTableThroughAndRecordsWhatEachHolds) {
  const std::vector<std::string> resources{"price-tables", "payment-types", "customers",
                                           "products",     "prices",        "inventory"};
  pull(resources);
  std::vector<std::string> statements;
  must(store.run([&](Connection& connection) -> Stored<> {
    connection.trace([&](std::string_view sql) {
      if (!sql.starts_with("--")) statements.emplace_back(sql);
    });
    return {};
  }));
  for (const auto& report : pull(resources)) EXPECT_TRUE(report.ok() && report.received == 0) << report.resource;
  must(store.run([&](Connection& connection) -> Stored<> {
    connection.trace({});
    return {};
  }));
  ASSERT_THAT(statements, Not(IsEmpty()));
  std::vector<std::string> tables;
  for (const auto& resource : resources) tables.emplace_back(must(table_for(resource)).table);
  for (const auto& sql : statements) {
    const auto steps = must(store.run([&](Connection& connection) {
      return connection.rows("explain query plan " + sql, {}, [](Row& row) { return row.text(3); });
    }));
    for (const auto& step : steps)
      for (const auto& table : tables)
        EXPECT_FALSE(step.starts_with(fmt::format("SCAN {} ", table)) || step == "SCAN " + table)
            << step << " in: " << sql;
  }
  const auto counts_recorded = [&](const char* when) {
    for (std::size_t index = 0; index < resources.size(); ++index)
      EXPECT_EQ(
          column(store, fmt::format("select record_count from sync_metadata where resource = '{}'", resources[index])),
          column(store, fmt::format("select count(*) from {}", tables[index])))
          << resources[index] << " " << when;
  };
  counts_recorded("after a pull of nothing");
  office.change_product({.code = seeded::mug_at_10, .name = "Caneca Nova"});
  office.remove_product(seeded::vase_at_50);
  const auto changed = pull(resources)[3];
  EXPECT_TRUE(changed.ok() && changed.received + changed.removed >= 2);
  counts_recorded("after a pull of one change and one removal");
}

TEST_F(Pull, ANameCutInTheMiddleOfAnEmojiDoesNotStopTheMirror) {
  pull();
  const auto scope = state().scope.value();
  office.answer({"orders.syncPull", "products"}, fmt::format(R"({{"deltas":[{{"resource":"products","cursor":"c2",
      "scope":"{}","records":[{{"id":"product-123","codigoProduto":123,"descricao":"Caneca \ud83d","ativo":"S"}}]}}],
      "serverTime":"2024-05-10T12:00:00.000Z"}})",
                                                             scope));
  EXPECT_TRUE(pull()[0].ok());
  EXPECT_THAT(column(store, "select descricao from sk_products where codigo_produto = 123"),
              ElementsAre("Caneca \uFFFD"));
  EXPECT_EQ(state().cursor, "c2");
}

TEST_F(Pull, ANewScopeReplacesTheTableOnlyOnceAllOfItHasCome) {
  pull();
  const auto count = product_count();
  const auto scope = state().scope;
  execute(store, "update sk_products set id = 'of the old scope' where codigo_produto = 123");
  office.new_scope();

  office.fault({"orders.syncPull", "since"}, {});
  office.fault("orders.syncPull", {.drop = Drop::Midway});
  office.forget_received();
  EXPECT_FALSE(pull()[0].ok());
  EXPECT_THAT(office.received("orders.syncPull"), SizeIs(2));
  EXPECT_EQ(product_count(), count);

  break_writes(store, "update on zr_cursors");
  EXPECT_FALSE(pull()[0].ok());
  EXPECT_THAT(column(store, "select id from sk_products"), Contains("of the old scope"));
  EXPECT_EQ(state().scope, scope);
  // The smaller cache of the writing is the store's own again, also after a write that failed.
  EXPECT_THAT(column(store, "select * from pragma_cache_size()"), ElementsAre(std::to_string(-cache_kib)));

  mend_writes(store);
  EXPECT_EQ(pull()[0].removed, 1u);
  EXPECT_EQ(product_count(), count);
  EXPECT_THAT(column(store, "select id from sk_products"), Not(Contains("of the old scope")));
  EXPECT_NE(state().scope, scope);
}

/// A whole table is written as its answer arrives, in one transaction with the emptying of the table.
TEST_F(Pull, AWholeTableThatBreaksOffLeavesTheTableAsItWas) {
  pull();
  const auto ids = column(store, "select id from sk_products order by id");
  const auto forget_cursors = [&] { execute(store, "delete from sync_metadata; delete from zr_cursors;"); };
  forget_cursors();
  office.fault("orders.syncPull", {.drop = Drop::Midway});
  const auto broken = pull();
  EXPECT_FALSE(broken[0].ok());
  EXPECT_THAT(column(store, "select id from sk_products order by id"), ContainerEq(ids));

  // The keys that say which table the records go to come after them: the records wait for them.
  const std::pair<const char*, std::vector<std::string>> answers[] = {
      {R"({"deltas":[{"resource":"products","cursor":"c0","scope":"s0","records":[{"id":"before","codigoProduto":7,
           "descricao":"Before","ativo":"S"}]},
          {"resource":"prices","cursor":"c","scope":"s","records":[{"id":"after","codigoProduto":8}]}],
          "serverTime":"2024-05-10T12:00:00.000Z"})",
       {"before"}},
      {R"({"deltas":[{"records":[{"id":"late","codigoProduto":7,"descricao":"Late","ativo":"S"}],
          "resource":"products","cursor":"c1","scope":"s1"}],"serverTime":"2024-05-10T12:00:00.000Z"})",
       {"late"}},
      {R"({"deltas":[{"resource":"prices","cursor":"c","scope":"s","records":[{"id":"other","codigoProduto":8}]},
          {"resource":"products","cursor":"c2","scope":"s2","records":[{"id":"first","codigoProduto":7,
           "descricao":"First","ativo":"S"}],"deleted":["first"]},
          {"resource":"products","cursor":"c3","scope":"s3","records":[{"id":"second","codigoProduto":9,
           "descricao":"Second","ativo":"S"}]}],"serverTime":"2024-05-10T12:00:00.000Z"})",
       {}},
  };
  for (const auto& [answer, expected] : answers) {
    forget_cursors();
    office.answer({"orders.syncPull", "products"}, answer);
    const auto report = pull()[0];
    EXPECT_TRUE(report.ok()) << answer;
    EXPECT_THAT(column(store, "select id from sk_products"), ContainerEq(expected)) << answer;
  }
  EXPECT_EQ(state().cursor, "c2");
}

/// A whole table longer than the slices it is kept in as it arrives, cut off after some of them were kept: the table,
/// what the search reads of it and the folder are as they were.
TEST_F(Pull, AWholeTableCutOffAfterItsFirstSlicesLeavesTheTableItsSearchAndTheFolderAsTheyWere) {
  pull();
  const char* products = "select id || ' ' || descricao from sk_products order by id";
  const char* search = "select codigo_produto || ' ' || name_key from product_search order by codigo_produto";
  const char* words = "select rowid || ' ' || name_key from product_words order by rowid";
  const auto before = std::tuple{column(store, products), column(store, search), column(store, words)};

  std::string records;
  constexpr int arriving = 20000;
  for (int code = 1; code <= arriving; ++code)
    records += fmt::format(R"({}{{"id":"w{}","codigoProduto":{},"descricao":"Chegando {}","ativo":"S"}})",
                           code == 1 ? "" : ",", code, 700000 + code, code);
  execute(store, "delete from sync_metadata; delete from zr_cursors;");
  office.answer({"orders.syncPull", "products"},
                fmt::format(R"({{"deltas":[{{"resource":"products","cursor":"cut","scope":"s","records":[{}]}}],
                    "serverTime":"2024-05-10T12:00:00.000Z"}})",
                            records));
  office.fault("orders.syncPull", {.drop = Drop::Midway});
  EXPECT_FALSE(pull()[0].ok());

  EXPECT_EQ(std::tuple(column(store, products), column(store, search), column(store, words)), before);
  execute(store, "insert into product_words (product_words) values ('integrity-check')");
  EXPECT_NE(state().cursor, "cut");
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_THAT(zr_base::to_utf8(entry.path().filename()), Not(HasSubstr("pull_arriving")));
}

/// A whole table is kept as it arrives, so it may be longer than an answer held in memory: here mostly blanks inside
/// its records, which each stay far below the bound of one record; in an answer by name or by position.
TEST_F(Pull, AWholeTableLongerThanAnAnswerHeldWholeIsTaken) {
  const std::string record = R"({"id":"long","codigoProduto":7,"descricao":"Caneca","ativo":"S")" +
                             std::string(std::size_t{1} << 19, ' ') + "},";
  const std::string delta = R"({"resource":"products","cursor":"c","scope":"s","records":[)";
  const std::string last = R"({"id":"last","codigoProduto":8,"descricao":"Prato","ativo":"S"}]})";
  const std::string time = R"("2024-05-10T12:00:00.000Z")";
  const std::pair<std::string, std::string> forms[] = {
      {R"({"deltas":[)" + delta, R"(],"serverTime":)" + time + "}"},
      {"[[" + delta, "]," + time + "]"},
  };
  // Longer too than what an answer read as it comes may keep beside what it hands over.
  const auto longer = 2 * zr_api::most_answer_bytes + (std::uint64_t{8} << 20);
  for (const auto& [before, after] : forms) {
    SCOPED_TRACE(before);
    execute(store, "delete from sync_metadata; delete from zr_cursors; delete from sk_products");
    office.fault({"orders.syncPull", "products"}, {.flood_bytes = longer,
                                                   .flood_before = R"([{"result":{"data":{"json":)" + before,
                                                   .flood_piece = record,
                                                   .flood_after = last + after + "}}}]"});
    const auto report = pull()[0];
    ASSERT_TRUE(report.ok()) << report.error->text;
    EXPECT_GT(report.received, zr_api::most_answer_bytes / record.size());
    EXPECT_THAT(column(store, "select id || ' ' || descricao from sk_products order by id"),
                ElementsAre("last Prato", "long Caneca"));
    EXPECT_EQ(state().cursor, "c");
  }
}

/// A value longer than any record holds is refused as soon as it is that long: the pull fails as an answer not read,
/// with the bound that refused it, and what came before it is not kept.
TEST_F(Pull, AnAnswerThatABoundRefusesIsNotRead) {
  const std::string before = R"([{"result":{"data":{"json":{"deltas":[{"resource":"products","cursor":"c",)"
                             R"("scope":"s","records":[{"id":"p","codigoProduto":)";
  const std::pair<std::string, const char*> cases[] = {
      {R"("a)", "was refused: a text is longer than 4194304 bytes"},
      {"7", "was refused: a number is longer than 256 bytes"},
  };
  for (const auto& [piece, refusal] : cases) {
    office.fault({"orders.syncPull", "products"}, {.flood_bytes = std::uint64_t{1} << 30,
                                                   .flood_gzip = true,
                                                   .flood_before = before + piece.substr(0, 1),
                                                   .flood_piece = piece.substr(piece.size() - 1)});
    const auto report = pull()[0];
    ASSERT_FALSE(report.ok()) << piece;
    EXPECT_THAT(report.error->text, HasSubstr(refusal));
    EXPECT_EQ(report.error->error_class, zr_api::ApiErrorClass::Unreadable) << report.error->text;
    EXPECT_THAT(column(store, "select id from sk_products"), IsEmpty());
  }
}

/// Records that come before their table is named are held until it is, as much as an answer held whole may take of
/// what the answers share, and a longer run of them is refused as unreadable; the removed ids of a whole table of ten
/// times the largest are taken.
TEST_F(Pull, RecordsHeldUntilTheirTableIsNamedShareTheBoundAndTheRemovedIdsOfAWholeTableAreTaken) {
  const std::string record =
      R"({"id":"p","codigoProduto":7,"descricao":"Caneca de porcelana 300 ml","ativo":"S","unidade":"UN",)"
      R"("codigoGrupo":12,"grupo":"Utilidades","marca":"Casa","peso":0.35,"ean":"7891234567890"},)";
  const std::string done = R"("serverTime":"2024-05-10T12:00:00.000Z"}}}}])";
  const auto named_after = [&](std::uint64_t bytes) {
    return Fault{.flood_bytes = bytes,
                 .flood_before = R"([{"result":{"data":{"json":{"deltas":[{"records":[)",
                 .flood_piece = record,
                 .flood_after = R"({"id":"last","codigoProduto":8,"descricao":"Prato","ativo":"S"}],)"
                                R"("resource":"products","cursor":"c","scope":"s"}],)" +
                                done};
  };
  office.fault({"orders.syncPull", "products"}, named_after(zr_api::most_answer_bytes + (std::uint64_t{8} << 20)));
  auto report = pull()[0];
  ASSERT_FALSE(report.ok());
  EXPECT_TRUE(report.unreadable()) << report.error->text;

  office.fault({"orders.syncPull", "products"}, named_after(std::uint64_t{2} << 20));
  report = pull()[0];
  ASSERT_TRUE(report.ok()) << report.error->text;
  EXPECT_THAT(column(store, "select id from sk_products order by id"), ElementsAre("last", "p"));

  const std::string gone = R"("gone-id",)";
  office.fault({"orders.syncPull", "products"},
               {.flood_bytes = 1'001'000 * gone.size(),
                .flood_before = R"([{"result":{"data":{"json":{"deltas":[{"resource":"products","cursor":"d",)"
                                R"("scope":"s","records":[],"deleted":[)",
                .flood_piece = gone,
                .flood_after = R"("last"]}],)" + done});
  report = pull()[0];
  ASSERT_TRUE(report.ok()) << report.error->text;
  EXPECT_GE(report.removed, 1'000'000u);
  EXPECT_THAT(column(store, "select id from sk_products"), ElementsAre("p"));
  EXPECT_EQ(state().cursor, "d");
}

/// The removed ids of a whole table of ten times the largest, each longer than a text kept within its own slot, are
/// taken as the office names them, from what the answers being read share: while the others hold it, the answer is not
/// read, and a run of them longer than any table is refused as unreadable.
TEST_F(Pull, TheRemovedIdsOfAWholeTableOfPricesAreTakenWithinWhatTheAnswersShare) {
  const auto removing = [](std::uint64_t ids) {
    const std::string gone = R"("price-102001-10-UN",)";
    return Fault{.flood_bytes = ids * gone.size(),
                 .flood_before = R"([{"result":{"data":{"json":{"deltas":[{"resource":"products","cursor":"d",)"
                                 R"("scope":"s","records":[],"deleted":[)",
                 .flood_piece = gone,
                 .flood_after = R"("last"]}],"serverTime":"2024-05-10T12:00:00.000Z"}}}}])"};
  };
  office.fault({"orders.syncPull", "products"}, removing(1'001'000), 2);
  {
    zr_base::MemoryClaim others;
    ASSERT_TRUE(others.hold(zr_base::most_outside_memory - (std::uint64_t{8} << 20)));
    const auto report = pull()[0];
    ASSERT_FALSE(report.ok());
    EXPECT_TRUE(report.unreadable()) << report.error->text;
    EXPECT_FALSE(state().cursor);
  }
  auto report = pull()[0];
  ASSERT_TRUE(report.ok()) << report.error->text;
  EXPECT_GE(report.removed, 1'000'000u);
  EXPECT_EQ(state().cursor, "d");

  office.fault({"orders.syncPull", "products"}, removing(2'000'000));
  report = pull()[0];
  ASSERT_FALSE(report.ok());
  EXPECT_TRUE(report.unreadable()) << report.error->text;
  EXPECT_EQ(state().cursor, "d");
}

/// Over a slow line a whole table comes for longer than a request may take: it is taken while it keeps coming, and only
/// an answer that stops coming, or trickles, for that long fails, as one that may come later.
TEST_F(Pull, AWholeTableThatComesSlowlyIsTakenAndOneThatStopsComingFails) {
  using namespace std::chrono_literals;
  const auto hasty =
      must(zr_api::ApiClient::create(*zr_api::Url::parse(office.url()), {std::string(zr_api::user_agent), 10s, 700ms}))
          .with_token(office.token());
  const auto pulled_with_pauses_of = [&](std::chrono::milliseconds pause) {
    office.fault({"orders.syncPull", "products"},
                 {.flood_bytes = std::uint64_t{24} << 16,
                  .flood_before = R"([{"result":{"data":{"json":{"deltas":[{"resource":"products","cursor":"c",)"
                                  R"("scope":"s","records":[)",
                  .flood_piece = R"({"id":"slow","codigoProduto":7,"descricao":"Caneca","ativo":"S"},)",
                  .flood_after = R"({"id":"last","codigoProduto":8,"descricao":"Prato","ativo":"S"}]}],)"
                                 R"("serverTime":"2024-05-10T12:00:00.000Z"}}}}])",
                  .flood_pause = pause});
    return pull_all(std::vector<std::string>{"products"}, hasty, store).reports.at(0);
  };
  // 24 pieces, a tenth of a second apart.
  const auto slow = pulled_with_pauses_of(100ms);
  ASSERT_TRUE(slow.ok()) << slow.error->text;
  EXPECT_GT(slow.received, 10'000u);
  EXPECT_THAT(column(store, "select id from sk_products order by id"), ElementsAre("last", "slow"));
  const auto stalled = pulled_with_pauses_of(1500ms);
  office.fault({"orders.syncPull", "products"}, {.drip = true});
  const auto trickled = pull_all(std::vector<std::string>{"products"}, hasty, store).reports.at(0);
  for (const auto& failed : {stalled, trickled}) {
    ASSERT_FALSE(failed.ok());
    EXPECT_THAT(failed.error->text, HasSubstr("the answer came at less than 1024 bytes a second for 0.7 s"));
    EXPECT_TRUE(failed.unavailable());
  }
}

/// A table pulled whole has what its triggers keep made again at once: it must be what they would have made row by
/// row, here by writing the same rows again through them. The counts were kept before, and are stale after.
TEST_F(Pull, AWholeTableKeepsWhatItsTriggersWouldHaveKept) {
  const std::vector<std::string> resources{"price-tables", "customers", "products", "prices", "inventory"};
  const std::vector<std::string> kept{
      "select concat_ws('|', codigo_produto, listed, quote(name), quote(name_key), quote(barcode), launch, outlet, "
      "stock_sadik, stock_wmb, stock_twb) from product_search order by codigo_produto",
      "select rowid || '|' || name_key from product_words order by rowid",
      "select count(*) from products_in_stock",
      "select concat_ws('|', id, quote(name_key), quote(address_key), quote(city_key)) from sk_customers order by id",
      "select concat_ws('|', c.id, w.name_key, w.address_key, w.city_key) from customer_words w "
      "join sk_customers c on c.rowid = w.rowid order by c.id",
      "select count(*) from customer_words",
      "select count(*) from customers_by_price_table",
      "select count(*) from products_found",
      "select count(*) from customers_found",
      "select concat_ws('|', price_table, price, quote(name), product) from product_prices order by 1",
  };
  const auto read = [&] {
    std::vector<std::vector<std::string>> tables;
    for (const auto& query : kept) tables.push_back(column(store, query));
    return tables;
  };
  const auto kept_by_triggers = [&] {
    execute(store, R"(
        create temp table products as select * from sk_products;
        delete from sk_products; insert into sk_products select * from products;
        create temp table inventory as select * from sk_inventory;
        delete from sk_inventory; insert into sk_inventory select * from inventory;
        create temp table prices as select * from sk_prices;
        delete from sk_prices; insert into sk_prices select * from prices;
        create temp table customers as select * from sk_customers;
        update customers set name_key = null, address_key = null, city_key = null;
        delete from sk_customers; insert into sk_customers select * from customers;
        drop table temp.products; drop table temp.inventory; drop table temp.customers; drop table temp.prices;)");
    return read();
  };
  const auto counted = [&] {
    execute(store,
            "insert into products_in_stock values (null, null, null, null, null, 1);"
            "insert into customers_by_price_table values (null, 1);"
            "insert into products_found values ('asked', 1, 0); insert into customers_found values ('asked', 1, 0)");
  };

  for (const auto& report : pull(resources)) EXPECT_TRUE(report.ok()) << report.resource;
  const auto first = read();
  EXPECT_THAT(first[0], SizeIs(Gt(2)));
  EXPECT_THAT(first[3], SizeIs(Gt(2)));
  EXPECT_THAT(first.back(), SizeIs(Gt(2)));
  EXPECT_THAT(first[0], Contains(Not(EndsWith("|0|0|0"))));
  const auto triggers = column(store, "select sql from sqlite_master where type in ('index', 'trigger') order by name");
  EXPECT_EQ(first, kept_by_triggers());

  counted();
  office.new_scope();
  for (const auto& report : pull(resources)) EXPECT_TRUE(report.ok()) << report.resource;
  const auto replaced = read();
  EXPECT_EQ(replaced, kept_by_triggers());
  EXPECT_EQ(column(store, "select sql from sqlite_master where type in ('index', 'trigger') order by name"), triggers);
}

/// Every row of a table, with its row id and each value as SQL writes it.
std::vector<std::string> rows_of(const Store& store, const std::string& table) {
  const auto names = column(store, fmt::format("select name from pragma_table_info('{}')", table));
  std::string values;
  for (const auto& name : names) values += fmt::format(", quote(\"{}\")", name);
  return column(store, fmt::format("select concat_ws('|', rowid{}) from \"{}\" order by rowid", values, table));
}

/// A whole table longer than a slice is kept as it arrives in a table of its own definition, whose rows and indexes
/// then come into the store as they are: each table, what its triggers keep and each definition must be what the same
/// records make written one by one. Once into empty tables, and once more over the rows of the first, for a new scope,
/// with the stock of some products gone and of others changed.
TEST_F(Pull, AWholeTableKeptWithItsIndexesIsWhatItsRecordsMakeWrittenOneByOne) {
  constexpr int codes = 6000;
  const nlohmann::json stamps{{"createdAt", "2024-05-01T10:00:00Z"}, {"updatedAt", "2024-05-02T10:00:00Z"}};
  const auto stamped = [&](nlohmann::json record) {
    record.update(stamps);
    return record;
  };
  std::map<std::string, nlohmann::json> records{{"customers", nlohmann::json::array()},
                                                {"products", nlohmann::json::array()},
                                                {"prices", nlohmann::json::array()},
                                                {"inventory", nlohmann::json::array()}};
  for (int code = 1; code <= codes; ++code) {
    // Codes out of the order of the ids, names that share their first letters, and repeated values.
    const auto id = fmt::format("{}", (code * 7919) % 100003);
    records["products"].push_back(
        stamped({{"id", "p" + id},
                 {"codigoProduto", code},
                 {"descricao", fmt::format(fmt::runtime(code % 50 ? "Caneça {} Lisa" : "CANEÇA {} LISA"), code % 97)},
                 {"referencia", code % 3 ? nlohmann::json(fmt::format(" 789{} ", code)) : nullptr},
                 {"ativo", code % 5 ? "S" : "N"},
                 {"lancamento", code % 7 == 0}}));
    for (const auto* table : {"1", "2"})
      records["prices"].push_back(stamped({{"id", fmt::format("r{}-{}", id, table)},
                                           {"codigoProduto", code},
                                           {"codigoTabela", table},
                                           {"codigoLocalEstoque", "0"},
                                           {"controle", ""},
                                           {"unidade", "UN"},
                                           {"valorUnitario", (code % 300) + 0.25},
                                           {"precoAnterior", code % 4 ? nlohmann::json(code % 310) : nullptr}}));
    // A product's price in a table is its lowest above zero; the prices of a code that no product has stay out.
    const auto price = [&](const std::string& key, int of, const char* table, nlohmann::json value) {
      records["prices"].push_back(stamped({{"id", fmt::format("r{}-{}", key, table)},
                                           {"codigoProduto", of},
                                           {"codigoTabela", table},
                                           {"codigoLocalEstoque", "1"},
                                           {"controle", ""},
                                           {"unidade", "CX"},
                                           {"valorUnitario", value}}));
    };
    if (code % 11 == 0) price(id + "-lower", code, "1", code % 300);
    if (code % 13 == 0) price(id + "-none", code, "3", code % 2 ? nlohmann::json(0) : nlohmann::json(-4.5));
    if (code % 17 == 0) price(id + "-unset", code, "1", nullptr);
    if (code % 19 == 0) price(id + "-unknown", codes + code, "2", 1.25);
    for (const int company : {1, 2})
      records["inventory"].push_back(stamped({{"id", fmt::format("s{}-{}", id, company)},
                                              {"codigoProduto", code},
                                              {"codigoEmpresa", company},
                                              {"codigoLocal", code % 11 ? "10100" : "99999"},
                                              {"controle", ""},
                                              {"qtdDisponivel", code % 13 - 2}}));
    records["customers"].push_back(
        stamped({{"id", "c" + id},
                 {"codigoCliente", code},
                 {"tipo", "J"},
                 {"nome", fmt::format("José {} da Silva", code % 89)},
                 {"razao", code % 2 ? nlohmann::json(fmt::format("Loja {} Ltda", code)) : nullptr},
                 {"ativo", code % 9 != 0},
                 {"codigoTabelaPreco", code % 2 ? "1" : "2"},
                 {"endCidade", code % 3 ? "São Paulo" : "Curitiba"},
                 {"ultimoPedidoEm", fmt::format("2024-{:02}-01", code % 12 + 1)},
                 {"valorTitulosVencidos", code % 17}}));
  }
  // A record that comes again changes only what it carries.
  records["products"].push_back(
      stamped({{"id", records["products"][9]["id"]}, {"codigoProduto", 10}, {"descricao", "Prato Fundo"}}));
  records["customers"].push_back(
      stamped({{"id", records["customers"][9]["id"]}, {"codigoCliente", 10}, {"tipo", "F"}, {"nome", "Maria"}}));
  // Of the prices, a product's only one in a table, and the lowest of another's.
  const std::map<std::string, std::vector<std::string>> removed{
      {"products", {records["products"][19]["id"]}},
      {"customers", {records["customers"][29]["id"]}},
      {"prices", {fmt::format("r{}-1", 7919), fmt::format("r{}-lower-1", 11 * 7919)}}};
  const std::vector<std::string> resources{"customers", "products", "prices", "inventory"};
  const auto answer = [&](int round) {
    for (const auto& resource : resources)
      office.answer(
          {"orders.syncPull", resource},
          // The keys that name the table come before its records, which are then kept as they arrive.
          nlohmann::ordered_json{
              {"deltas",
               {{{"resource", resource},
                 {"cursor", fmt::format("c{}", round)},
                 {"scope", fmt::format("s{}", round)},
                 {"records", records[resource]},
                 {"deleted", removed.contains(resource) ? removed.at(resource) : std::vector<std::string>{}}}}},
              {"serverTime", "2024-05-10T12:00:00.000Z"}}
              .dump(),
          // The second round asks with its cursor first, then again whole for the new scope.
          round);
  };

  const auto read = [](const Store& of) {
    std::vector<std::vector<std::string>> read;
    for (const auto* table : {"sk_customers", "sk_products", "sk_prices", "sk_inventory", "product_search"})
      read.push_back(rows_of(of, table));
    read.push_back(column(of, "select concat_ws('|', price_table, price, quote(name), product) from product_prices"));
    read.push_back(column(of, "select rowid || '|' || name_key from product_words order by rowid"));
    read.push_back(
        column(of, "select concat_ws('|', rowid, name_key, address_key, city_key) from customer_words order by rowid"));
    read.push_back(column(of, "select name || ' ' || sql from sqlite_master where sql is not null order by name"));
    return read;
  };
  const auto made_one_by_one = [&](int round) {
    const Store reference = must(open_keyed(folder / fmt::format("reference-{}.sqlite", round)));
    for (const auto& resource : resources) {
      std::vector<zr_base::FreeJson> list;
      for (auto record : must(zr_base::parse_json(records[resource].dump()))) list.emplace_back(record);
      must(reference.run(apply_delta, must(table_for(resource)), list,
                         removed.contains(resource) ? removed.at(resource) : std::vector<std::string>{}));
    }
    return read(reference);
  };

  for (int round = 1; round <= 2; ++round) {
    if (round == 2) {
      // The stock of some products is gone, and of others changed.
      auto& stock = records["inventory"];
      nlohmann::json kept = nlohmann::json::array();
      for (auto& record : stock)
        if (record["codigoProduto"].get<int>() % 4 != 0) kept.push_back(std::move(record));
      stock = std::move(kept);
      for (auto& record : stock)
        if (record["codigoProduto"].get<int>() % 3 == 0) record["qtdDisponivel"] = 40.5;
    }
    const auto expected = made_one_by_one(round);
    ASSERT_THAT(expected[1], SizeIs(codes - 1));
    answer(round);
    for (const auto& report : pull(resources)) EXPECT_TRUE(report.ok()) << report.resource;
    const auto pulled = read(store);
    ASSERT_EQ(pulled.size(), expected.size());
    // Each table apart, so that a failure names it.
    for (std::size_t table = 0; table < pulled.size(); ++table)
      EXPECT_EQ(pulled[table], expected[table]) << "round " << round << ", table " << table;
    EXPECT_THAT(column(store, "select * from pragma_integrity_check"), ElementsAre("ok")) << round;
  }
}

/// What a typed or filtered search found is kept until what it counts changes, also by a table pulled whole on its
/// own: here the stock, which one search found gone and the next finds back.
TEST_F(Pull, ASearchCountedBeforeATableIsPulledWholeCountsAgainAfter) {
  for (const auto& report : pull({"products", "inventory", "customers"})) EXPECT_TRUE(report.ok()) << report.resource;
  const auto found = [&] {
    const auto products = must(store.run(queries::search_products, zr_api::ProductsQuery{{}, "a", 5}, std::nullopt,
                                         zr_base::enum_values<zr_core::Branch>()));
    const auto customers =
        must(store.run(queries::search_customers, zr_api::CustomersQuery{.search = "a", .limit = 5}));
    return std::pair{products.total, customers.total};
  };
  const auto whole = found();
  ASSERT_GT(whole.first, 0u);
  ASSERT_GT(whole.second, 0u);
  execute(store, "delete from sk_inventory; update sk_customers set ativo = 0");
  EXPECT_EQ(found(), std::pair(0u, 0u));
  execute(store,
          "delete from sync_metadata where resource in ('inventory', 'customers'); "
          "delete from zr_cursors where resource in ('inventory', 'customers')");
  for (const auto& report : pull({"inventory", "customers"})) EXPECT_TRUE(report.ok()) << report.resource;
  EXPECT_EQ(found(), whole);
}

/// A delta given by position, as its fields come in order, is taken as one given by name: its records are written
/// and its removed ids removed, before its cursor is kept.
TEST_F(Pull, ADeltaGivenByPositionIsWrittenAsOneGivenByName) {
  pull();
  const auto scope = state().scope.value();
  const auto before = product_count();
  office.answer({"orders.syncPull", "products"}, fmt::format(R"({{"deltas":[["products","c3",
                    [{{"id":"new one","codigoProduto":777001,"descricao":"Novo","ativo":"S"}}],
                    ["product-123"],"{}"]],"serverTime":"2024-05-10T12:00:00.000Z"}})",
                                                             scope));
  const auto report = pull()[0];
  ASSERT_TRUE(report.ok()) << report.error->text;
  EXPECT_EQ(report.received, 1u);
  EXPECT_EQ(report.removed, 1u);
  EXPECT_THAT(column(store, "select id from sk_products where codigo_produto in (123, 777001)"),
              ElementsAre("new one"));
  EXPECT_EQ(product_count(), before);
  EXPECT_EQ(state().cursor, "c3");
}

/// The resources of a pass, each with the fields its table needs beside the id ({0} a number, {1} a text) and the
/// column that holds the text.
struct PulledTable {
  const char* resource;
  const char* table;
  const char* text_column;
  const char* fields;
};
constexpr PulledTable pass_tables[] = {
    {"price-tables", "sk_price_tables", "nome", R"("codigoTabela":"T{0}","nome":"{1}")"},
    {"payment-types", "sk_payment_types", "descricao", R"("codigoTipoVenda":{0},"descricao":"{1}")"},
    {"customers", "sk_customers", "nome", R"("codigoCliente":{0},"tipo":"J","nome":"{1}")"},
    {"products", "sk_products", "descricao", R"("codigoProduto":{0},"descricao":"{1}","ativo":"S")"},
    {"prices", "sk_prices", "unidade",
     R"("codigoProduto":{0},"codigoTabela":"T{0}","codigoLocalEstoque":"1","controle":" ","unidade":"{1}",)"
     R"("valorUnitario":1)"},
    {"inventory", "sk_inventory", "controle",
     R"("codigoProduto":{0},"codigoEmpresa":1,"codigoLocal":"1","controle":"{1}","qtdDisponivel":1)"},
};

/// An answer, and the delta in it, each by name or by position.
struct AnswerForm {
  bool answer_by_position;
  bool delta_by_position;
  std::string name() const {
    return fmt::format("answer by {}, delta by {}", answer_by_position ? "position" : "name",
                       delta_by_position ? "position" : "name");
  }
};
constexpr AnswerForm answer_forms[] = {{false, false}, {false, true}, {true, false}, {true, true}};

std::string record_of(const PulledTable& table, std::string_view id, int number, std::string_view text) {
  return fmt::format(R"({{"id":"{}",{}}})", id, fmt::format(fmt::runtime(table.fields), number, text));
}

std::string answer_in(const AnswerForm& form, const PulledTable& table, std::string_view cursor,
                      std::string_view records, std::string_view removed, std::string_view scope) {
  const auto delta =
      form.delta_by_position
          ? fmt::format(R"(["{}","{}",[{}],[{}],"{}"])", table.resource, cursor, records, removed, scope)
          : fmt::format(R"({{"resource":"{}","cursor":"{}","records":[{}],"deleted":[{}],"scope":"{}"}})",
                        table.resource, cursor, records, removed, scope);
  constexpr auto time = "2024-05-10T12:00:00.000Z";
  return form.answer_by_position ? fmt::format(R"([[{}],"{}"])", delta, time)
                                 : fmt::format(R"({{"deltas":[{}],"serverTime":"{}"}})", delta, time);
}

std::vector<std::string> pass_resources() {
  std::vector<std::string> resources;
  for (const auto& table : pass_tables) resources.emplace_back(table.resource);
  return resources;
}

/// An answer by name or by position, with its delta by name or by position, renames and removes the same rows of
/// every resource of a pass, and only then is its cursor kept.
TEST_F(Pull, ChangesInEitherFormAreWrittenForEveryResource) {
  for (const auto& report : pull(pass_resources())) ASSERT_TRUE(report.ok()) << report.resource;
  int number = 99000;
  for (const auto& form : answer_forms) {
    SCOPED_TRACE(form.name());
    const auto cursor = fmt::format("c {}", form.name());
    std::map<std::string, std::string> renamed;
    for (const auto& table : pass_tables) {
      renamed[table.resource] = column(store, fmt::format("select min(id) from {}", table.table)).at(0);
      must(apply(table.resource, fmt::format("[{}]", record_of(table, "removed", ++number, "removed"))));
      const auto scope = must(store.run(sync_state::read, table.resource)).scope.value();
      office.answer({"orders.syncPull", table.resource},
                    answer_in(form, table, cursor, record_of(table, renamed[table.resource], ++number, form.name()),
                              R"("removed")", scope));
    }
    const auto reports = pull(pass_resources());
    for (std::size_t at = 0; at < std::size(pass_tables); ++at) {
      const auto& table = pass_tables[at];
      EXPECT_TRUE(reports[at].ok()) << table.resource;
      EXPECT_EQ(reports[at].received, 1u) << table.resource;
      EXPECT_EQ(reports[at].removed, 1u) << table.resource;
      EXPECT_THAT(column(store, fmt::format("select {} from {} where id = '{}'", table.text_column, table.table,
                                            renamed[table.resource])),
                  ElementsAre(form.name()))
          << table.resource;
      EXPECT_THAT(column(store, fmt::format("select id from {} where id = 'removed'", table.table)), IsEmpty())
          << table.resource;
      EXPECT_EQ(must(store.run(sync_state::read, table.resource)).cursor, cursor) << table.resource;
    }
  }
}

/// Records that the answer's annotations change are written as the annotations make them, wherever the annotations
/// name them: by name or by position, in one key or across the keys of a tree.
TEST_F(Pull, AnnotatedRecordsAreWrittenAsTheirAnnotationsMakeThem) {
  pull();
  const auto scope = state().scope.value();
  const auto record = R"({"id":"product-123","codigoProduto":123,"descricao":"Caneca","ativo":"S","referencia":"R"})";
  const auto by_name = [&](std::string_view cursor) {
    return fmt::format(R"({{"deltas":[{{"resource":"products","cursor":"{}","records":[{}],"scope":"{}"}}],)"
                       R"("serverTime":"t"}})",
                       cursor, record, scope);
  };
  const auto delta_by_position = [&](std::string_view cursor) {
    return fmt::format(R"({{"deltas":[["products","{}",[{}],[],"{}"]],"serverTime":"t"}})", cursor, record, scope);
  };
  const auto by_position = [&](std::string_view cursor) {
    return fmt::format(R"([[["products","{}",[{}],[],"{}"]],"t"])", cursor, record, scope);
  };
  using Answer = std::function<std::string(std::string_view)>;
  const std::tuple<const char*, Answer, const char*> cases[] = {
      {"by name", by_name, R"({"deltas.0.records.0.referencia":["undefined"]})"},
      {"delta by position, across keys", delta_by_position, R"({"deltas":{"0.2.0.referencia":["undefined"]}})"},
      {"answer by position", by_position, R"({"0.0.2.0.referencia":["undefined"]})"},
      {"answer by position, across keys", by_position, R"({"0":{"0":{"2.0.referencia":["undefined"]}}})"},
  };
  for (const auto& [name, answer, annotations] : cases) {
    SCOPED_TRACE(name);
    execute(store, "update sk_products set referencia = 'before' where id = 'product-123'");
    const auto body =
        fmt::format(R"([{{"result":{{"data":{{"json":{},"meta":{{"values":{}}}}}}}}}])", answer(name), annotations);
    office.fault({"orders.syncPull", "products"}, {.status = 200, .body = body}, always);
    const auto report = pull()[0];
    office.heal();
    ASSERT_TRUE(report.ok()) << report.error->text;
    EXPECT_THAT(column(store, "select coalesce(referencia, 'null') from sk_products where id = 'product-123'"),
                ElementsAre("null"));
    EXPECT_EQ(state().cursor, name);
  }
}

/// A first pull answered in either form fills every table of a pass with its records less its removed ids.
TEST_F(Pull, AFirstPullInEitherFormFillsEveryTable) {
  int number = 99000;
  for (const auto& form : answer_forms) {
    SCOPED_TRACE(form.name());
    execute(store, "delete from sync_metadata; delete from zr_cursors");
    for (const auto& table : pass_tables) {
      number += 3;
      const auto records =
          fmt::format("{},{},{}", record_of(table, "first", number - 2, "one"),
                      record_of(table, "second", number - 1, "two"), record_of(table, "third", number, "three"));
      office.answer({"orders.syncPull", table.resource},
                    answer_in(form, table, "c1", records, R"("second")", form.name()));
    }
    const auto reports = pull(pass_resources());
    for (std::size_t at = 0; at < std::size(pass_tables); ++at) {
      const auto& table = pass_tables[at];
      EXPECT_TRUE(reports[at].ok()) << table.resource;
      EXPECT_EQ(reports[at].received, 3u) << table.resource;
      EXPECT_THAT(column(store, fmt::format("select {} from {} order by id", table.text_column, table.table)),
                  ElementsAre("one", "three"))
          << table.resource;
      const auto state = must(store.run(sync_state::read, table.resource));
      EXPECT_EQ(state.cursor, "c1") << table.resource;
      EXPECT_EQ(state.scope, form.name()) << table.resource;
    }
  }
}

/// Changes of any number come as they are kept: as a delta is applied, whether or not they all wait in memory.
TEST_F(Pull, ChangesOfAnyNumberAreWrittenAsADeltaIs) {
  pull();
  const auto scope = state().scope.value();
  const auto before = std::stoi(product_count().at(0));
  const auto reference = column(store, "select referencia from sk_products where codigo_produto = 123");
  // The mug changes its name only; the product of code 900000 is made anew under another id; many are new.
  std::string records = R"({"id":"product-123","codigoProduto":123,"descricao":"Caneca Nova","ativo":"S"},
      {"id":"made anew","codigoProduto":900000,"descricao":"Again","ativo":"S"})";
  constexpr int added = 5200;
  for (int code = 1; code <= added; ++code)
    records +=
        fmt::format(R"(,{{"id":"n{}","codigoProduto":{},"descricao":"N{}","ativo":"S"}})", code, 800000 + code, code);
  execute(store,
          "insert into sk_products (id, codigo_produto, descricao, ativo, created_at, updated_at) "
          "values ('made once', 900000, 'Once', 'S', 0, 0)");
  office.answer({"orders.syncPull", "products"},
                fmt::format(R"({{"deltas":[{{"resource":"products","cursor":"c9","scope":"{}","records":[{}],
                    "deleted":["made once","n7"]}}],"serverTime":"2024-05-10T12:00:00.000Z"}})",
                            scope, records));
  const auto report = pull()[0];
  EXPECT_TRUE(report.ok());
  EXPECT_EQ(report.received, added + 2u);
  EXPECT_EQ(report.removed, 2u);
  EXPECT_THAT(product_count(), ElementsAre(std::to_string(before + added)));
  EXPECT_THAT(column(store, "select concat_ws(' ', descricao, referencia) from sk_products where codigo_produto = 123"),
              ElementsAre(fmt::format("Caneca Nova {}", reference.at(0))));
  EXPECT_THAT(column(store, "select id from sk_products where codigo_produto in (900000, 800007)"),
              ElementsAre("made anew"));
  EXPECT_EQ(state().cursor, "c9");
  EXPECT_EQ(state().scope, scope);
  // What was kept as it came is not kept after.
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_THAT(zr_base::to_utf8(entry.path().filename()), Not(HasSubstr("pull_arriving")));
}

/// A delta of more customers than the customers' sets can take apart by those written, and a small one after it, leave
/// every question answered as the statements answer it once the sets are let go; the triggers that note each customer
/// written are back after it.
TEST_F(Pull, ALargeDeltaOfCustomersLeavesEveryQuestionAsTheStatementsAnswerIt) {
  pull({"customers"});
  const auto scope = must(store.run(sync_state::read, "customers")).scope.value();
  const auto noting = [&] {
    return column(store,
                  "select name from sqlite_master where type = 'trigger' and name like 'customers\\_written%' "
                  "escape '\\' order by name");
  };
  const auto triggers = noting();
  ASSERT_FALSE(triggers.empty());
  const auto delta = [&](const std::string& cursor, const std::string& records) {
    office.answer({"orders.syncPull", "customers"},
                  fmt::format(R"({{"deltas":[{{"resource":"customers","cursor":"{}","scope":"{}","records":[{}],
                      "deleted":[]}}],"serverTime":"2024-05-10T12:00:00.000Z"}})",
                              cursor, scope, records));
    ASSERT_TRUE(pull({"customers"})[0].ok());
  };
  // The sets are made after a pass that changed one, as they are at the end of every pass but the first.
  delta("c0",
        R"({"id":"new-0","codigoCliente":700000,"tipo":"J","nome":"Maria Primeira","ultimoPedidoEm":"2024-05-02"})");
  must(store.hold_searched());
  std::string records;
  for (int code = 1; code <= 1100; ++code)
    records += fmt::format(
        R"({}{{"id":"new-{}","codigoCliente":{},"tipo":"J","nome":"Jose Novo {}","endUf":"SP","ultimoPedidoEm":"2024-05-0{}"}})",
        code > 1 ? "," : "", code, 700000 + code, code, 1 + code % 9);
  delta("c1", records);
  EXPECT_EQ(noting(), triggers);
  delta("c2", R"({"id":"new-7","codigoCliente":700007,"tipo":"J","nome":"Maria Nova","ultimoPedidoEm":"2024-04-01"})");
  const std::vector<zr_api::CustomersQuery> asked{
      {"jose", {}, "2024-05-10", 20, 0},
      {"jose novo 1", {}, "2024-05-10", 20, 40},
      {"maria", {}, "2024-05-10", 20, 0},
      {std::nullopt, {.purchases = {zr_core::CustomerLegend::Month}}, "2024-05-10", 20, 0},
      {"novo",
       {.purchases = {zr_core::CustomerLegend::Month}, .sort = zr_api::CustomerSort::Recent},
       "2024-05-10",
       20,
       100},
      {std::nullopt, {.states = {"SP"}}, "2024-05-10", 50, 1000},
  };
  const auto answer = [&](const zr_api::CustomersQuery& query) {
    return zr_base::json_text(zr_base::to_json(must(store.run(queries::search_customers, query))));
  };
  std::vector<std::string> answered;
  for (const auto& query : asked) answered.push_back(answer(query));
  execute(store, "delete from held_copies where name = 'customer marks'; delete from customers_found");
  for (std::size_t at = 0; at < asked.size(); ++at) {
    EXPECT_EQ(answered[at], answer(asked[at])) << asked[at].search.value_or("");
    EXPECT_THAT(answered[at], Not(HasSubstr(R"("items":[])"))) << asked[at].search.value_or("");
  }
}

/// An order queued while a whole table is on its way is written at once, not after the download.
TEST_F(Pull, AnOrderIsQueuedWhileAWholeTableIsOnItsWay) {
  office.hold({"orders.syncPull", "products"});
  auto pulling = std::async(std::launch::async, [&] { return pull(); });
  office.wait_for({"orders.syncPull", "products"});
  auto queueing = std::async(std::launch::async, [&] {
    return store.run(outbox::enqueue, outbox::new_entry("local-1", zr_api::OutboxOperation::CreateOrder, {{"a", 1}}));
  });
  const bool queued_at_once = queueing.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  office.release();
  EXPECT_TRUE(queued_at_once);
  EXPECT_TRUE(queueing.get());
  EXPECT_TRUE(pulling.get()[0].ok());
  EXPECT_THAT(column(store, "select count(*) from local_outbox"), ElementsAre("1"));

  // More rows than are written at once: those kept as they came reach the table in their order, and nothing stays.
  std::string records;
  for (int code = 1; code <= 4500; ++code)
    records += fmt::format(R"({}{{"id":"p{}","codigoProduto":{},"descricao":"P{}","ativo":"S"}})", code > 1 ? "," : "",
                           code % 4000, code, code);
  execute(store, "delete from sync_metadata; delete from zr_cursors;");
  office.answer({"orders.syncPull", "products"},
                R"({"deltas":[{"resource":"products","cursor":"c","scope":"s","records":[)" + records +
                    R"(],"deleted":["p7"]}],"serverTime":"2024-05-10T12:00:00.000Z"})");
  EXPECT_TRUE(pull()[0].ok());
  EXPECT_THAT(product_count(), ElementsAre("3999"));
  EXPECT_THAT(column(store, "select codigo_produto from sk_products where id = 'p1'"), ElementsAre("4001"));
}

}  // namespace
}  // namespace zr_store::pull
