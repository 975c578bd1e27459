/*
 * Drives the settings page of a signed-in window and checks what the screen shows against what the
 * preferences file holds. Each test enters through open(), which signs in, goes to the page and
 * presses one entry; kept() then reads the file afresh, so a value that lives only in the running
 * window does not pass. Failures are set on the fixture's office and desktop before the step that
 * is to meet them.
 */
#include <nlohmann/json.hpp>

#include "flows/flow.h"
#include "zr_session/json_file.h"
#include "zr_ui/palette.h"

namespace zr_test {
namespace {

class Settings : public Flow {
 protected:
  void open(const char* page_key) {
    start_signed_in();
    ui().key("Ctrl+6");
    ui().press(t(page_key));
  }

  zr_session::Preferences kept() const {
    return zr_session::json_file::load_preferences(zr_session::paths::preferences_json(folders));
  }
};

TEST_F(Settings, ALanguageAppliesAtOnceAndIsKept) {
  open("settings.sections.language");
  const std::string spanish = zr_desktop::i18n::Translations(zr_core::Language::Es)("settings.subtitle");
  EXPECT_NOT_SHOWS(spanish);
  // The picker bears the name of the language in force, so it is pressed by that name first and
  // the new one is picked after.
  ui().press("Português");
  ui().press("Español");
  EXPECT_SHOWS(spanish);
  // No sign-in and no choice follow this start, so the Spanish text can only come from what was
  // kept.
  start();
  ui().key("Ctrl+6");
  EXPECT_SHOWS(spanish);
}

TEST_F(Settings, TheChosenSectionIsTheOneThatIsOn) {
  open("settings.sections.appearance");
  for (const auto& [key, on] : {std::pair{"settings.sections.appearance", true}, {"settings.sections.language", false}})
    EXPECT_EQ(ui().find(t(key)).checked, on) << key;
  ui().press(t("settings.sections.language"));
  EXPECT_TRUE(ui().find(t("settings.sections.language")).checked);
  EXPECT_FALSE(ui().find(t("settings.sections.appearance")).checked);
  // The chosen entry stands on the muted fill, under the pointer too.
  const auto chosen = ui().find(t("settings.sections.language")).rect;
  EXPECT_EQ(ui().pixel({chosen.right() - 4, chosen.center().y}),
            zr_ui::theme_of(zr_ui::Palette::Light).colors[zr_ui::color::muted.value]);
}

TEST_F(Settings, TheToolkitsOwnTextsFollowTheLanguage) {
  // As a field's context menu shows them.
  const auto undo = [&] { return ui().toolkit_text("QLineEdit", "&Undo"); };
  open("settings.sections.language");
  EXPECT_EQ(undo(), "&Desfazer");
  ui().press("Português");
  ui().press("Español");
  EXPECT_EQ(undo(), "&Deshacer");
  ui().press("Español");
  ui().press("English");
  EXPECT_EQ(undo(), "&Undo");
}

TEST_F(Settings, KeepsTheFieldsOfASharedProduct) {
  open("settings.sections.general");
  ui().press(t("settings.sharing.field.brand"));
  ui().press(t("settings.sharing.field.code"));
  // Price was on and was not pressed, yet brand comes before it: the list keeps the order of the
  // fields, not that of the presses.
  EXPECT_EQ(kept().share_fields, "name,brand,price");
}

TEST_F(Settings, StartWithWindowsStaysOffWhenItCannotBeSet) {
  open("settings.sections.tray");
  const std::string box = t("settings.tray.startWithWindows");
  desktop.refuses = true;
  ui().press(box);
  EXPECT_SHOWS(t("settings.tray.startFailed"));
  EXPECT_FALSE(ui().find(box).checked);
  EXPECT_FALSE(kept().start_with_windows);

  desktop.refuses = false;
  ui().press(box);
  EXPECT_TRUE(ui().find(box).checked);
  EXPECT_TRUE(kept().start_with_windows);
}

TEST_F(Settings, AProfileThatFailedIsAskedForAgainOnTheNextNavigation) {
  office.fail("core.account", 500, always);
  open("settings.account.viewData");
  EXPECT_SHOWS(t("settings.account.unavailable"));
  office.heal();
  // The page is open already; going to it again is what sends the new request, with no restart in
  // between.
  ui().key("Ctrl+6");
  EXPECT_SHOWS(t("settings.account.legalName"));
  EXPECT_SHOWS("27481593000101");
}

TEST_F(Settings, TheCompanyIsShownAsTheOfficeSentItWithoutTheLinesItLacks) {
  // Only the first pair names its type, a json with a const char*; the bare braces take it over,
  // which lets nullptr stand for a line that must be missing.
  for (const auto& [tax_id, shown] : {std::pair{nlohmann::json("27481593000101"), "27481593000101"},
                                      {nlohmann::json("27.481.593/0001-01"), "27.481.593/0001-01"},
                                      {nlohmann::json(""), nullptr},
                                      {nlohmann::json(nullptr), nullptr}}) {
    const nlohmann::json account{{"user", {{"name", "Ana"}, {"email", "rep@example.com"}, {"role", "sales_rep"}}},
                                 {"rep", nullptr},
                                 {"company", {{"name", "Casa Central"}, {"taxId", tax_id}}},
                                 {"branches", {"SADIK"}},
                                 {"subRep", nullptr},
                                 {"team", nlohmann::json::array()}};
    office.heal();
    office.answer("core.account", account.dump(), always);
    open("settings.account.viewData");
    EXPECT_SHOWS(t("settings.account.legalName") + "\nCasa Central\n");
    // A tax id that is empty or null takes its label away too, while the company's name above
    // stays in each round.
    if (shown)
      EXPECT_SHOWS(t("settings.account.taxId") + "\n" + shown + "\n") << tax_id;
    else
      EXPECT_NOT_SHOWS(t("settings.account.taxId")) << tax_id;
  }
}

}  // namespace
}  // namespace zr_test
