/*
 * Walks the product catalogue as a user would: paging, layout, search, filters, the detail, and
 * sharing a product's text, with the server up, failing or away. A test arranges the office's
 * answers, then presses and scrolls, and checks the screen, the clipboard, the calls received or
 * the preferences saved on disk. Signing in is left to each test, because some need an answer in
 * place before the catalogue opens, or the server gone between the sign-in and the catalogue.
 */
#include <nlohmann/json.hpp>

#include "flows/flow.h"
#include "support/store.h"
#include "zr_base/path.h"
#include "zr_core/format.h"
#include "zr_session/json_file.h"
#include "zr_ui/palette.h"

namespace zr_test {
namespace {

using testing::EndsWith;
using zr_session::Preferences;

constexpr auto cup = "Xícara de Cafezinho Mostarda";
constexpr auto mug = "Caneca Lisa Azul Cobalto";
constexpr auto dropped_price_line = "Preço: de R$\u00a012,00 por R$\u00a08,00";

class Products : public Flow {
 protected:
  void open_catalogue() {
    start_signed_in();
    ui().press(t("nav.products"));
  }
  void share(std::string_view code) {
    search(code);
    ui().press(t("products.detail.zoom"));
  }
  zr_base::Json last_query() { return *office.received("products.list").back().input; }
  // Reads the saved file again, so what is checked is what reached the disk and not what the
  // window holds.
  Preferences kept() const {
    return zr_session::json_file::load_preferences(zr_session::paths::preferences_json(folders));
  }
};

TEST_F(Products, LoadsPagesAndPicturesAsTheyComeIntoSight) {
  open_catalogue();
  EXPECT_EQ(office.received("products.list").size(), 1);
  const auto pictures_at_first = office.received("/api/products").size();
  // A page has 50 rows, yet fewer than 25 pictures were asked for: they are loaded for what is in
  // sight and not for the whole page.
  EXPECT_THAT(pictures_at_first, testing::AllOf(testing::Gt(5), testing::Lt(25)));

  for (int turn = 0; turn < 6; ++turn) ui().wheel("products-list", 4000);
  EXPECT_SHOWS(cup);
  std::vector<int> offsets;
  for (const auto& call : office.received("products.list")) offsets.push_back(call.input->at("cursor"));
  EXPECT_THAT(offsets, testing::ElementsAre(0, 50, 100, 150));
  EXPECT_GT(office.received("/api/products").size(), pictures_at_first);

  ui().press(cup);
  ui().press("back");
  EXPECT_SHOWS(cup) << "the list is where it was left";
}

TEST_F(Products, ScrollingThatLoadsNoPageStillShowsTheSyncPassThatItStarts) {
  open_catalogue();
  office.go_down();
  ui().advance(10min);
  ASSERT_TRUE(ui().find("offline-banner").enabled) << "a pass can be asked for";

  // An answer is counted on its worker before its message comes in: the next update, here the lines coming into sight,
  // starts a pass, since the server is back.
  office.come_back();
  office.forget_received();
  // Whatever the new pass asks stays unanswered, so that it is still running when the banner is
  // read. Waiting for the window to settle has to be off meanwhile, since it would wait for these
  // answers.
  office.hold("*", always);
  ui().auto_settle = false;
  transport().note_answered();
  ui().wheel("products-list", 200);
  ui().wait_until([&] { return !office.received().empty(); });
  EXPECT_THAT(office.received("products.list"), testing::IsEmpty()) << "no page was loaded";
  EXPECT_FALSE(ui().find("offline-banner").enabled) << "the banner shows the pass running";

  // The answers are let go first; settling before that would wait on them.
  office.heal();
  ui().auto_settle = true;
  ui().settle();
  EXPECT_FALSE(ui().shows(t("desktop.offline.noConnection")));
}

TEST_F(Products, TheTablesHeaderStandsOverItsColumns) {
  open_catalogue();
  search("2002");
  // The room beside the rows is the scroll bar's, which lies over their edge: the header keeps none.
  const zr_gui::Rect code = ui().find("2002").rect, title = ui().find(t("products.columns.code")).rect;
  EXPECT_EQ(title.x, code.x);
  EXPECT_EQ(ui().find(t("products.columns.unit")).rect.x, ui().find("UN").rect.x);
}

TEST_F(Products, KeepsTheChosenLayoutAndLoadsItsLargerPictures) {
  open_catalogue();
  office.forget_received();
  ui().press(t("products.layout.grid"));
  EXPECT_EQ(kept().products_layout, zr_session::ProductsLayout::Grid);
  const auto pictures = office.received("/api/products");
  ASSERT_FALSE(pictures.empty());
  EXPECT_THAT(pictures.back().url, testing::HasSubstr("384"));
}

TEST_F(Products, TheDetailShowsThePictureThatTheGridDrewWhileItsOwnLoads) {
  open_catalogue();
  ui().press(t("products.layout.grid"));
  search("2002");
  // Where no picture is drawn the backdrop's colour shows, so another colour at the centre means
  // that a picture is there.
  const auto backdrop = zr_ui::theme_of(zr_ui::Palette::Light).colors[zr_ui::color::picture_backdrop.value];
  // The middle of the detail's picture, which bears the product's name.
  const auto picture_drawn = [&] {
    // The name belongs to several elements, and only the button is the picture. Until it exists
    // the answer is false, so that the wait below goes on asking. The paint brings the pixels up
    // to date before one is read.
    const auto named = ui().find_all(cup);
    const auto shown = std::ranges::find(named, zr_gui::Role::Button, &zr_gui::testing::Seen::role);
    if (shown == named.end()) return false;
    ui().paint();
    return ui().pixel(shown->rect.center()) != backdrop;
  };
  // Holds only the detail's own picture, asked for with 768 in its address; the grid's copy is
  // already here.
  while_held({"/api/products", "768"}, [&] { ui().press(cup); });
  ui().wait_for(t("products.specs.title"));
  EXPECT_NO_THROW(ui().wait_until(picture_drawn)) << "the grid's picture stands in at once";
  release_and_settle();
  EXPECT_TRUE(picture_drawn());
}

TEST_F(Products, SearchesByTextAndBarcode) {
  open_catalogue();
  search(" 7891000001233 ");
  EXPECT_SHOWS(mug);
  EXPECT_SHOWS("1 produto pelo código de barras");

  search("no such thing");
  EXPECT_SHOWS(t("products.filters.empty"));
  ui().press(t("products.filters.clearAll"));
  EXPECT_EQ(ui().find("page-search").value, "");
  EXPECT_TRUE(ui().find("page-search").focused) << "The search, emptied, is where the user goes on";
  // An emptied search is left out of the query and not sent as an empty text.
  EXPECT_FALSE(last_query().contains("search"));
}

TEST_F(Products, AFailedSearchDoesNotLeaveTheOldRowsAsItsResultNorTheFailureWhileItAsksAgain) {
  open_catalogue();
  search("Cafezinho");
  office.answer_error("products.list", "INTERNAL_SERVER_ERROR");
  search(mug);
  EXPECT_NOT_SHOWS(cup);
  EXPECT_SHOWS(t("login.errors.server"));
  // The retry is caught while it is unanswered, to see that the old failure is gone before the new
  // rows come.
  while_held("products.list", [&] { ui().press(t("globalError.retry")); });
  EXPECT_NOT_SHOWS(t("login.errors.server"));
  release_and_settle();
  EXPECT_SHOWS("R$\u00a010,00");
}

TEST_F(Products, CountsAFilterWhileItIsEditedAndAppliesItOnlyWhenAsked) {
  office.answer("products.filterOptions", R"({"defaultPriceTable": "1",
      "branches": [["CASA", "PANELAS", null], ["JARDIM", "VASOS", null]],
      "priceTables": [{"code": "1", "name": "Varejo"}, {"code": "2", "name": null}]})");
  open_catalogue();
  ui().press(t("products.filters.button"));
  ui().press("Casa");
  // Vasos lies under JARDIM, so choosing Casa hides it. The label reads Casa, but the code CASA is
  // what is sent.
  EXPECT_TRUE(ui().find_all("Vasos").empty());
  EXPECT_EQ(last_query()["filters"]["segments"], zr_base::Json({"CASA"}));
  EXPECT_EQ(last_query()["limit"], 1);

  ui().press(t("products.filters.clear"));
  // The second table has no name and is shown by its code.
  ui().press("#2");
  ui().press(t("legends.outlet"));
  // Answers the count that the next press asks for, which the button then repeats as 7.
  office.answer("products.list", R"({"items": [], "total": 7, "limit": 1, "offset": 0})");
  ui().press(t("products.filters.sorts.priceLow"));
  ui().press("Ver 7 produtos");
  // One is counted although the query below carries a mark, a price table and a sort order.
  EXPECT_SHOWS("Filtros (1)");
  EXPECT_EQ(last_query()["filters"], zr_base::Json::parse(R"({"segments": [], "categories": [], "collections": [],
      "marks": ["outlet"], "branches": [], "priceTable": "2", "sort": "priceLow"})"));

  ui().press("Filtros (1)");
  ui().press(t("products.filters.clear"));
  ui().press(t("desktop.window.close"));
  EXPECT_SHOWS("Filtros (1)");
}

TEST_F(Products, TheDetailCopiesItsSummaryAndSavesThePicture) {
  open_catalogue();
  search("2002");
  ui().press(cup);
  EXPECT_SHOWS(t("products.specs.title"));
  ui().press(t("products.copy"));
  EXPECT_THAT(ui().clipboard(),
              testing::AllOf(testing::StartsWith(std::string(cup) + "\nCód. 2002\n"), EndsWith(dropped_price_line)));

  // Escape closes the zoomed picture, which bears the name too, and keeps the detail.
  const auto names = ui().find_all(cup).size();
  ui().press(t("products.detail.zoom"));
  EXPECT_GT(ui().find_all(cup).size(), names);
  ui().key("Escape");
  EXPECT_EQ(ui().find_all(cup).size(), names);
  EXPECT_SHOWS(t("products.specs.title"));

  const auto file = home.path() / "cup.jpg";
  ui().answer_file_dialog(file);
  ui().press(t("products.image.download"));
  // Asking the size of a missing file throws, so this fails as well when nothing was saved.
  EXPECT_GT(std::filesystem::file_size(file), 0);
  // Nothing is told of a picture saved: it is where the user chose.
  EXPECT_NOT_SHOWS("cup.jpg");
  EXPECT_NOT_SHOWS(t("products.image.failed"));
}

TEST_F(Products, TabReachesEachPriceOfTheDetailReadWithItsTable) {
  open_catalogue();
  search("2002");
  ui().press(cup);
  std::vector<std::string> reached;
  // Forty presses may pass other texts or come round again, so the prices are looked for among all
  // that was reached, in no fixed order.
  for (int presses = 0; presses < 40; ++presses) {
    ui().key("Tab");
    if (const auto now = ui().focused(); now && now->role == zr_gui::Role::Text) reached.push_back(now->name);
  }
  using zr_core::format::format_money;
  const std::string dropped = t("products.droppedPrice", {{"before", format_money(12)}, {"price", format_money(8)}});
  const auto table = [&](const char* name, const char* code) {
    return fmt::format("{}, {}", name, t("products.detail.tableUnit", {{"code", code}, {"unit", "UN"}}));
  };
  EXPECT_THAT(reached,
              testing::IsSupersetOf({
                  fmt::format("{}, {}: {}", table("Varejo Sudeste", "1"), t("products.detail.defaultTable"), dropped),
                  fmt::format("{}: {}", table("Varejo Sul", "2"), dropped),
                  fmt::format("{}: {}", table("Atacado", "3"), dropped),
              }));
}

TEST_F(Products, TheDetailTellsAMissingProductFromAMissingServerAndAsksAgain) {
  open_catalogue();
  search("2002");
  office.answer_error("products.detail", "NOT_FOUND");
  ui().press(cup);
  EXPECT_SHOWS(t("products.detail.notFound"));

  ui().press("back");
  office.go_down();
  ui().press(cup);
  EXPECT_SHOWS(t("login.errors.offline"));
  EXPECT_NOT_SHOWS(t("products.detail.notFound"));

  office.come_back();
  ui().press(t("globalError.retry"));
  EXPECT_SHOWS(t("products.specs.title"));
}

TEST_F(Products, SharingAsksForTheTableUntilOneIsKept) {
  open_catalogue();
  share("2002");
  // The first copy asks for the price table; the second copies with it. As the choice to always
  // use it was pressed in between, the table is kept, and the next product is copied without the
  // question.
  ui().press(t("products.copy"));
  ui().press(t("products.share.alwaysUse"));
  ui().press(t("products.copy"));
  EXPECT_EQ(ui().clipboard(), std::string(cup) + "\nCód. 2002\n" + dropped_price_line);
  EXPECT_EQ(kept().share_table, "1");

  ui().press(t("desktop.window.close"));
  share("7891000001233");
  ui().press(t("products.copy"));
  EXPECT_NOT_SHOWS(t("products.share.pickTitle"));
  EXPECT_THAT(ui().clipboard(), EndsWith("Preço: R$\u00a010,00"));
}

TEST_F(Products, SharingCopiesNothingWhileThePriceTablesAreMissing) {
  office.answer_error("products.filterOptions", "INTERNAL_SERVER_ERROR");
  open_catalogue();
  share("2002");
  const auto before = ui().clipboard();
  // The failure to get the tables reaches the copy, which leaves the clipboard alone. It does not
  // last, so the second press below gets the tables and asks which to use.
  ui().press(t("products.copy"));
  EXPECT_SHOWS(t("products.share.failed"));
  EXPECT_NOT_SHOWS(t("products.copied"));
  EXPECT_EQ(ui().clipboard(), before);

  ui().press(t("products.copy"));
  EXPECT_SHOWS(t("products.share.pickTitle"));
}

TEST_F(Products, SharingSaysWhenTheAnswerWithThePricesCouldNotBeRead) {
  open_catalogue();
  share("2002");
  // Any other failure, away from the server too, is told as the one sentence.
  const std::pair<Fault, const char*> cases[] = {
      {{.flood_bytes = std::uint64_t{1} << 30, .flood_gzip = true}, "desktop.unreadable"},
      {{.drop = Drop::BeforeTaking}, "products.share.failed"},
      {{.status = 500}, "products.share.failed"},
  };
  // So that no answer is kept here either, away from the server.
  execute(user_store()->database, "update sk_products set deleted_at = '2026-01-01' where codigo_produto = 2002");
  // The fault is set anew for each case. The first is an answer of 1 << 30 bytes, 1 GiB, sent
  // compressed, and it alone has a message of its own.
  for (const auto& [fault, shown] : cases) {
    office.fault("products.detail", fault);
    ui().press(t("products.copy"));
    EXPECT_SHOWS(t(shown));
    EXPECT_NOT_SHOWS(t("orders.export.failed.offline"));
    EXPECT_NOT_SHOWS(t("products.share.pickTitle"));
    // The last two cases look for the same sentence, so a message still standing from one would
    // pass for the other's.
    ui().advance(10s);
  }
}

TEST_F(Products, ListsFiltersAndSharesFromTheStoreWhileTheServerIsDown) {
  start_signed_in();
  // Only after the sign-in, which needs the server and fills the store that the rest is read from.
  office.go_down();
  ui().press(t("nav.products"));
  ui().press(t("products.filters.button"));
  EXPECT_SHOWS(t("products.filters.segments"));
  ui().press(t("legends.outlet"));
  // Part of the button's label is enough, since the number in it is not known here.
  ui().press(" produtos");
  search("7891000001233");
  // The barcode is the mug's, but the mug is no outlet product and the filter still holds.
  EXPECT_NOT_SHOWS(mug);

  share("Cafezinho");
  ui().press(t("products.copy"));
  ui().press(t("products.copy"));
  EXPECT_THAT(ui().clipboard(), EndsWith(dropped_price_line));
}

}  // namespace
}  // namespace zr_test
