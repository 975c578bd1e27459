/*
 * Puts stores on disk in throwaway folders, opens them and checks what each opening leaves behind:
 * rows, neighbouring files, permissions, log lines and error texts. Most tests write one row with
 * write_secret, under a key and file name they choose, then open the fixture's path again with the
 * default key and read that row back. The opening itself does the work under test, such as
 * converting, recovering or setting aside, so the order of the calls matters. Two tests go below
 * the store and run migrate on a bare connection.
 */
#include <fstream>

#include <gmock/gmock.h>

#include "support/log_capture.h"
#include "support/store.h"
#include "zr_platform/environment.h"
#include "zr_store/migrations.h"
#include "zr_store/resources.h"

namespace zr_store {
namespace {

using namespace testing;
using namespace zr_test;
namespace fs = std::filesystem;

class Opening : public Test {
 protected:
  // Opened with no_key the file stays plain, which is how the tests get a store that still has to
  // be converted.
  void write_secret(const std::string& key_digits, const fs::path& file) {
    execute(must(open_keyed(file, key_digits)), "insert into local_kv values ('note', 'a trade secret', 0)");
  }
  // Each call opens the store anew, so it also sets off whatever conversion or recovery is due.
  std::vector<std::string> secrets() { return column(must(open_keyed(path)), "select value from local_kv"); }
  // The names come in the order of the directory iterator, which is unspecified; a test that
  // expects several must sort them or compare them unordered.
  std::vector<std::string> files() {
    std::vector<std::string> names;
    // Beside each store stands the room it keeps for a full disk.
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
      if (entry.path().extension() != ".room") names.push_back(entry.path().filename().string());
    return names;
  }
  // Appends to the text of the path, giving "u.sqlite.enc" for ".enc"; the operator / would name a
  // child of the file instead.
  fs::path beside(const char* suffix) { return fs::path(path) += suffix; }
  // secrets() has to come first: its opening converts the store, and only afterwards do the list
  // of files and the bytes on disk tell anything.
  void expect_only_an_encrypted_secret() {
    EXPECT_THAT(secrets(), ElementsAre("a trade secret"));
    EXPECT_THAT(files(), ElementsAre("u.sqlite"));
    for (const auto clear : {"SQLite format", "trade secret", "local_outbox"})
      EXPECT_FALSE(read_file(path).find(clear) != std::string::npos) << clear;
  }

  // Declared before path, which is built from it; members are initialised in the order of their
  // declaration.
  zr_test::TempDir folder;
  fs::path path = folder / "stores" / "u.sqlite";
  const std::string no_key, other_key = std::string(64, 'B');
};

TEST_F(Opening, ANewStoreIsEncryptedAndHasTheWholeSchema) {
  write_secret(store_key_digits, path);
  expect_only_an_encrypted_secret();

  const auto store = must(open_keyed(path));
  // The number of migrations applied, so it changes with each one added, as the counts of the
  // schema below may.
  EXPECT_THAT(column(store, "select count(*) from zr_migrations"), ElementsAre("58"));
  // The type and its count are glued together, as in "view3". Indexes that SQLite makes itself for
  // unique constraints have no sql and are not counted.
  EXPECT_THAT(column(store, "select type || count(*) from sqlite_master where sql is not null group by type"),
              ElementsAre("index45", "table55", "trigger47", "view3"));
  for (const auto& table : pull::pull_tables()) {
    std::vector<std::string> pulled;
    for (const auto& pulled_column : table.columns) pulled.push_back(pulled_column.name());
    // The customers' search keys, which the store keeps itself.
    if (table.table == "sk_customers") pulled.insert(pulled.end(), {"name_key", "address_key", "city_key"});
    EXPECT_THAT(column(store, "select name from pragma_table_info('" + std::string(table.table) + "')"),
                UnorderedElementsAreArray(pulled));
  }
}

TEST(Store, ItsFilesAndFolderAreForTheUserAlone) {
  if (zr_platform::system_name() != "Linux")
    GTEST_SKIP() << "the user's folders on Windows are private by their rights";
  const zr_test::TempDir folder;
  execute(must(open_keyed(folder / "new/u.sqlite")), "insert into local_kv values ('a', 'b', 0)");
  EXPECT_EQ(fs::status(folder / "new").permissions(), fs::perms::owner_all);
  for (const auto& entry : fs::directory_iterator(folder / "new"))
    EXPECT_EQ(entry.status().permissions(), fs::perms::owner_read | fs::perms::owner_write) << entry.path();
}

TEST(Store, OneThatOthersCouldReadIsForTheUserAloneOnceOpened) {
  if (zr_platform::system_name() != "Linux")
    GTEST_SKIP() << "the user's folders on Windows are private by their rights";
  const zr_test::TempDir folder;
  const auto path = folder / "old/u.sqlite";
  execute(must(open_keyed(path)), "insert into local_kv values ('a', 'b', 0)");
  // As an earlier build left them.
  for (const auto& entry : fs::directory_iterator(folder / "old"))
    fs::permissions(entry.path(),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  // The folder is now 755 and its files 644; the next opening must bring them to 700 and 600.
  fs::permissions(folder / "old", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);

  execute(must(open_keyed(path)), "insert into local_kv values ('c', 'd', 0)");
  EXPECT_EQ(fs::status(folder / "old").permissions(), fs::perms::owner_all);
  for (const auto& entry : fs::directory_iterator(folder / "old"))
    EXPECT_EQ(entry.status().permissions(), fs::perms::owner_read | fs::perms::owner_write) << entry.path();
}

TEST_F(Opening, DropsWhatAPullCutOffByTheEndOfTheProcessHadKept) {
  {
    const auto store = must(open_keyed(path));
    // An earlier build kept every pull's records in one table; each now has its own.
    execute(store, "create table pull_arriving (pull integer not null, record text not null)");
    // Both older forms are left behind, the shared table and a numbered one, and the pattern
    // 'pull%' below counts either.
    execute(store, "insert into pull_arriving values (1, '{}')");
    execute(store, "create table pull_arriving_7 (id, codigo_produto); insert into pull_arriving_7 values ('p', 1)");
  }
  // Now they are kept in files beside the store: this store's go, another store's stay.
  std::ofstream(beside("-pull_arriving_8")) << "kept";
  // Stands in the same folder but begins with another store's name, so clearing by "pull_arriving"
  // alone would wrongly take it.
  std::ofstream(fs::path(path).replace_filename("v.sqlite-pull_arriving_9")) << "of another";
  EXPECT_THAT(column(must(open_keyed(path)), "select count(*) from sqlite_master where name like 'pull%'"),
              ElementsAre("0"));
  EXPECT_THAT(files(), UnorderedElementsAre("u.sqlite", "v.sqlite-pull_arriving_9"));
}

TEST_F(Opening, APlainStoreIsConvertedWithItsRows) {
  write_secret(no_key, path);
  ASSERT_THAT(read_file(path), StartsWith("SQLite format 3"));
  // The store itself is still there, so this rest must neither block the conversion nor be taken
  // for a finished copy.
  write_file(beside(".enc"), "half of an earlier attempt's copy");
  expect_only_an_encrypted_secret();
}

TEST_F(Opening, AnInterruptedConversionIsFinishedFromWhicheverCopyIsLeft) {
  for (const auto& [suffix, key] : {std::pair{".enc", store_key_digits}, {".plain", no_key}}) {
    SCOPED_TRACE(suffix);
    // The store's own name is free in both rounds; the row is only in u.sqlite.enc or
    // u.sqlite.plain.
    write_secret(key, beside(suffix));
    expect_only_an_encrypted_secret();
    // Otherwise the second round would find the store of the first and pass without touching the
    // plain copy.
    fs::remove(path);
  }
}

TEST_F(Opening, AConversionThatFailsLeavesThePlainStoreInUse) {
  write_secret(no_key, path);
  // A directory that is not empty can neither be opened as the copy's file nor be cleared by a
  // simple remove.
  fs::create_directories(beside(".enc") / "in the way");
  EXPECT_THAT(secrets(), ElementsAre("a trade secret"));
  EXPECT_THAT(read_file(path), StartsWith("SQLite format 3"));
}

TEST_F(Opening, AWrongKeySetsTheStoreAsideUnharmed) {
  write_secret(other_key, path);
  // Starts after the store is written, so that only the lines of the failing opening are taken.
  zr_test::LogCapture log;
  EXPECT_THAT(secrets(), IsEmpty());
  EXPECT_THAT(log.take(),
              IsSupersetOf({"the store does not open with its key", "the store's key is gone; it was set aside"}));

  auto names = files();
  // "u.sqlite" is the beginning of the other name and so sorts before it; names[1] below is the
  // store set aside.
  std::ranges::sort(names);
  ASSERT_THAT(names, ElementsAre("u.sqlite", MatchesRegex("u.sqlite.orphan-20......T......")));
  EXPECT_THAT(column(must(open_keyed(path.parent_path() / names[1], other_key)), "select value from local_kv"),
              SizeIs(1));
}

TEST_F(Opening, ThePlainSourceOutlivesACopyThatDoesNotOpen) {
  write_secret(no_key, beside(".plain"));
  // Stands for a copy that was put in place but cannot be read, while its source is still there.
  write_file(path, std::string(8192, 'x'));
  EXPECT_THAT(secrets(), ElementsAre("a trade secret"));
}

TEST_F(Opening, NeitherALockedFileNorAMissingKeyReplacesTheStore) {
  write_secret(store_key_digits, path);
  {
    const auto holder = must(open_keyed(path));
    // The transaction is left open, so the lock lasts until holder goes at the end of the block.
    execute(holder, "pragma locking_mode = exclusive; begin exclusive");
    EXPECT_THAT(open_keyed(path).error().text, HasSubstr("locked"));
  }
  EXPECT_EQ(open_keyed(path, no_key).error().text,
            "the store's task stopped: the store is encrypted and its key could not be read");
  expect_only_an_encrypted_secret();
}

TEST(Migrations, OneThatFailsHalfwayLeavesNothingBehind) {
  auto connection = must(Connection::open(":memory:"));
  // The first statement works and the second fails for want of a table. Had table a stayed,
  // creating it again from the whole file would fail.
  const zr_base::EmbeddedFile broken[] = {{"0000_a.sql", "create table a (x); insert into nowhere values (1);"}};
  const zr_base::EmbeddedFile whole[] = {{"0000_a.sql", "create table a (x);"}};
  EXPECT_FALSE(migrate(connection, broken));
  EXPECT_TRUE(migrate(connection, whole));
  // A file already applied must be skipped, since its create table would fail the second time.
  EXPECT_TRUE(migrate(connection, whole));
}

TEST_F(Opening, AnEarlierVersionsRowsAreCarriedForward) {
  // SQLite does not create folders, and this test opens a bare connection.
  fs::create_directories(path.parent_path());
  {
    auto connection = must(Connection::open(path));
    must(migrate(connection, migration_files().first(12)));
    // The first row has a customer code and becomes "created"; the second has none and is refused.
    // concat_ws skips nulls, so "created" stands without a trailing space.
    must(connection.batch(
        "insert into proposed_customers (id, company_name, tax_id, sankhya_customer_code, created_at, updated_at) "
        "values ('a', 'A', '1', 7, 0, 0), ('b', 'B', '2', null, 0, 0);"
        "insert into sync_metadata (resource, scope, updated_at) values ('customers', 's', 0), ('prices', 's', 0)"));
  }
  const auto store = must(open_keyed(path));
  EXPECT_THAT(column(store, "select concat_ws(' ', status, rejection_code) from proposed_customers order by id"),
              ElementsAre("created", "refused legacy_registration"));
  EXPECT_THAT(column(store, "select scope from sync_metadata order by resource"), ElementsAre("null", "s"));
  EXPECT_THAT(column(store, "select * from pragma_foreign_keys"), ElementsAre("1"));
}

TEST_F(Opening, AnOperationThatThrowsIsUndoneAndTheStoreGoesOn) {
  const auto store = must(open_keyed(path));
  const auto result = store.run([](Connection& connection) {
    return connection.transaction([&]() -> Stored<> {
      // If the insert failed, its own error would return here and the text expected below would
      // not appear.
      ZR_TRY(connection.batch("insert into local_kv values ('a', 'b', 0)"));
      throw std::runtime_error("out of luck");
    });
  });
  EXPECT_EQ(result.error().text, "the store's task stopped: out of luck");
  EXPECT_THAT(column(store, "select key from local_kv"), IsEmpty());
}

}  // namespace
}  // namespace zr_store
