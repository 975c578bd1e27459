/*
 * Checks what the program keeps from one start to the next: settings and marks in JSON files, and
 * the session and store keys in a vault. Files are written to a temporary folder and read back
 * through their loaders, or as plain text where the exact form matters. A loader answers a bad
 * file with defaults and a warning, so those tests look at the result and the captured log
 * together. The vault tests use one in memory whose operations can be made to fail one by one.
 */
#include <fmt/format.h>
#include <gmock/gmock.h>

#include "support/files.h"
#include "support/log_capture.h"
#include "zr_platform/folders.h"
#include "zr_session/json_file.h"
#include "zr_session/paths.h"
#include "zr_session/vault.h"

namespace zr_session {
namespace {

using namespace json_file;
using namespace vault;
using testing::ElementsAre;
using testing::IsEmpty;
using zr_test::LogCapture;
using zr_test::TempDir;

TEST(Paths, OnlyTheSettingsRoamAndAUserIdCannotLeaveTheStoresFolder) {
  const auto known = zr_platform::known_folders().value();
  const auto folders = paths::Folders::locate().value();
  EXPECT_EQ(preferences_json(folders), known.roaming / "Corvanta Redovoriz/Corvanta Derara/config/preferences.json");
  // Only ASCII letters, digits and hyphens of the id survive here: "../a1B_2-ç.d" becomes
  // "a1B2-d". With no dot or slash left, the name cannot lead to another folder.
  EXPECT_EQ(store_file(folders, "../a1B_2-ç.d"),
            known.local / "Corvanta Redovoriz/Corvanta Derara/data/stores/a1B2-d.sqlite");
}

TEST(KeptFiles, PreferencesAreWrittenInTheFormThatOtherVersionsRead) {
  const TempDir root;
  const auto file = preferences_json(paths::Folders::under(root.path()));
  // Only the e-mail is given, so the text below also pins the default of every other field, the
  // order of the keys, and null for a value that is not set.
  const Preferences preferences{.remembered = Remembered{"joão@example.com"}};
  ASSERT_TRUE(save_preferences(file, preferences));
  EXPECT_EQ(zr_test::read_file(file), R"({
  "theme": "system",
  "language": "pt-BR",
  "sidebar_collapsed": false,
  "products_layout": "list",
  "desktop_notifications": false,
  "remembered": {
    "email": "joão@example.com",
    "name": null
  },
  "last_version": null,
  "close_to_tray": true,
  "start_with_windows": false,
  "told_tray": false,
  "enlarge_pictures": true,
  "share_table": null,
  "share_fields": "name,code,price"
})");
  EXPECT_EQ(load_preferences(file), preferences);
  EXPECT_FALSE(exists(root / "config/preferences.json.partial"));
}

TEST(KeptFiles, ABrokenFileGivesTheDefaultsWithAWarningAndAMissingOneWithout) {
  const TempDir root;
  const auto file = root / "preferences.json";
  LogCapture log;
  EXPECT_EQ(load_preferences(file), Preferences{});
  // An unknown key is skipped without a warning and absent ones take their defaults, so files with
  // more or fewer keys still load.
  zr_test::write_file(file, R"({"theme": "dark", "unknown": [1]} )");
  EXPECT_EQ(load_preferences(file), Preferences{.theme = ThemePreference::Dark});
  EXPECT_THAT(log.take(), IsEmpty());

  // Apart from the empty text, each sets told_tray to true, which is not the default, so a file
  // taken in part would show. The faults are text after the end, an unknown theme, null for a
  // required value, a repeated key, and a remembered user without an e-mail.
  for (const char* text : {"", R"({"told_tray": true} x)", R"({"told_tray": true, "theme": "blue"})",
                           R"({"told_tray": true, "language": null})", R"({"told_tray": true, "told_tray": true})",
                           R"({"told_tray": true, "remembered": {"name": "Ana"}})"}) {
    zr_test::write_file(file, text);
    EXPECT_EQ(load_preferences(file), Preferences{}) << text;
    EXPECT_THAT(log.take(), ElementsAre("a kept file does not parse")) << text;
  }

  EXPECT_EQ(load_preferences(root.path()), Preferences{});
  EXPECT_THAT(log.take(), ElementsAre("a kept file cannot be read"));
}

TEST(KeptFiles, MarksAndMonitoringSettingsReadBack) {
  const TempDir root;
  const auto file = root / "kept.json";
  for (const auto& marks : {NoticeMarks{}, NoticeMarks{{"a"}, std::vector<std::string>{}, {"b"}, {"c"}}}) {
    ASSERT_TRUE(save_notice_marks(file, marks));
    EXPECT_EQ(load_notice_marks(file), marks);
  }

  StockAlertMarks stock{"mark"};
  const StockLine newer{"low", "2024-05-10", {"Prato", "Xícara"}, "later"}, other{"restock", "2024-05-10", {}, "now"};
  // The third line replaces the first and keeps its place, since both are "low" for the same date.
  // The "restock" line has that date too and stays, so the date alone does not decide.
  for (const auto& line : {StockLine{"low", "2024-05-10", {"Prato"}, "now"}, other, newer}) stock.put_line(line);
  ASSERT_TRUE(save_stock_alert_marks(file, stock));
  EXPECT_EQ(load_stock_alert_marks(file), (StockAlertMarks{"mark", {newer, other}}));

  const zr_api::MonitoringConfig config{true, "https://key@example.com/1", "staging", 0.5};
  ASSERT_TRUE(save_monitoring_config(file, config));
  EXPECT_EQ(load_monitoring_config(file), config);
}

TEST(KeptFiles, KeepTheTracesSampleRateInSinglePrecision) {
  const TempDir root;
  const auto file = root / "monitoring.json";
  const auto written = [&] { return zr_test::read_file(file); };
  // The nearest float to 0.123456789 is written with the fewest digits that still identify it,
  // 0.12345679. Whole numbers keep their ".0".
  for (const auto& [rate, text] : {std::pair{0.123456789, "0.12345679"}, {0.0, "0.0"}, {0.5, "0.5"}, {1.0, "1.0"}}) {
    ASSERT_TRUE(save_monitoring_config(file, {.traces_sample_rate = rate}));
    EXPECT_THAT(written(), testing::HasSubstr(fmt::format("\"tracesSampleRate\": {}\n", text))) << rate;
  }

  zr_test::write_file(file, R"({"enabled":true,"environment":"e","tracesSampleRate":0.123456789})");
  const auto loaded = load_monitoring_config(file);
  EXPECT_EQ(static_cast<float>(loaded.traces_sample_rate), 0.123456789f);
  // Saving what was loaded must give the same digits again, so the rate does not drift from one
  // save to the next.
  ASSERT_TRUE(save_monitoring_config(file, loaded));
  EXPECT_THAT(written(), testing::HasSubstr("0.12345679\n"));
}

// A vault in memory that can refuse each operation by itself. With garbles set, writing reports
// success but stores another text, which only reading back can reveal.
struct FaultyVault : MemoryVault {
  VaultResult<std::optional<std::string>> get(const std::string& name) override {
    return reads ? MemoryVault::get(name) : refusal;
  }
  VaultResult<> set(const std::string& name, const std::string& text) override {
    return writes ? MemoryVault::set(name, garbles ? "garbled" : text) : refusal;
  }
  VaultResult<> remove(const std::string& name) override { return removes ? MemoryVault::remove(name) : refusal; }

  bool reads = true, writes = true, removes = true, garbles = false;
  tl::unexpected<VaultError> refusal{VaultError{"locked"}};
};

TEST(StoreKey, IsMadeOnceAndNeverReplacedBecauseTheVaultFailed) {
  FaultyVault vault;
  const auto key = store_key(vault, "a_1").value();
  EXPECT_EQ(key.size(), 64u);
  // These two ids would give the same file name, since store_file drops the underscore, yet their
  // keys must differ.
  EXPECT_NE(store_key(vault, "a1").value(), key);

  // A failed read is not an absent key. Treating it as one would write a new key over the old, so
  // the error is passed on. Once reading works again, the old key comes back even though writing
  // is refused, because nothing needs to be written.
  vault.reads = false;
  EXPECT_EQ(store_key(vault, "a_1").error().text(), "the credential store failed: locked");
  vault.reads = true;
  vault.writes = false;
  EXPECT_EQ(store_key(vault, "a_1").value(), key);
}

TEST(StoreKey, ReplacesWhatIsNoKeyAndIsGivenOutOnlyOnceItReadsBack) {
  FaultyVault vault;
  // A key is 64 hexadecimal digits, and capitals count. One digit too few, one too many or a "g"
  // makes the entry no key, and a new one takes its place.
  for (const auto& [kept, stays] : {std::pair{std::string(64, 'F'), true},
                                    {std::string(63, 'f'), false},
                                    {std::string(65, 'f'), false},
                                    {std::string(63, 'f') + 'g', false}}) {
    ASSERT_TRUE(vault.set("store-key.ana", kept));
    EXPECT_EQ(store_key(vault, "ana").value() == kept, stays) << kept;
  }
  vault.garbles = true;
  EXPECT_EQ(store_key(vault, "rui").error().cause, "the store key did not read back");
}

TEST(KeptSession, ReadsBackAndIsGoneAfterSignOutEvenWhenItCannotBeRemoved) {
  FaultyVault vault;
  LogCapture log;
  const zr_api::Session session{"t", {"1", "ana@example.com", zr_api::Role::SalesRep, "Ana", 12}};
  ASSERT_TRUE(keep_session(vault, session));
  // The stored text is pinned to the letter, including the null for a field without a value.
  EXPECT_EQ(vault.get("session").value(),
            R"({"token":"t","user":{"id":"1","email":"ana@example.com",)"
            R"("role":"sales_rep","name":"Ana","sankhyaSalesRepCode":12,"subRepId":null}})");
  EXPECT_EQ(read_session(vault).value(), session);

  // Signing out fails only when the entry can be neither removed nor overwritten. With writing
  // allowed again, it is overwritten with something that does not parse, so the next read finds no
  // session and logs a warning. Once removal works the entry is really gone, and reading it logs
  // nothing.
  vault.removes = vault.writes = false;
  EXPECT_FALSE(forget_session(vault));
  vault.writes = true;
  EXPECT_TRUE(forget_session(vault));
  EXPECT_EQ(read_session(vault).value(), std::nullopt);
  EXPECT_THAT(log.take(), ElementsAre("the kept session no longer parses; signing out"));

  vault.removes = true;
  EXPECT_TRUE(forget_session(vault));
  EXPECT_EQ(read_session(vault).value(), std::nullopt);
  EXPECT_THAT(log.take(), IsEmpty());
}

}  // namespace
}  // namespace zr_session
