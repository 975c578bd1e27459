/*
 * Takes an order form through its spreadsheet: downloading an empty one for a branch, then
 * importing a filled one through the file dialog or by a drop on the window. The office builds the
 * filled workbooks, and the test writes them under its home. A failure, a held answer or a
 * dialog's answer is arranged before the press or drop that meets it. The outcome is read from the
 * screen and from the calls that the office received.
 */
#include "zr_core/order_sheet.h"
#include "flows/order_form_flow.h"
#include "zr_base/path.h"
#include "zr_platform/environment.h"

namespace zr_test {
namespace {

class OrderSheet : public OrderFormFlow {
 protected:
  void SetUp() override { start_signed_in(); }

  void drop(std::string_view name, std::string_view bytes) {
    write_file(home / name, bytes);
    ui().drag_file({zr_gui::FileDrag::Kind::Dropped, home / name});
  }

  // The default tax id is the one that the form must show after an import; a test passes an empty
  // one to leave the customer out.
  std::string sheet_of(std::vector<SheetLine> lines, std::string tax_id = "11.222.333/0001-81") {
    return office.filled_sheet({.tax_id = std::move(tax_id), .notes = "Da planilha", .lines = std::move(lines)});
  }

  std::string confirm_label(int lines) { return t.plural("orders.sheet.confirm", lines); }
};

TEST_F(OrderSheet, IsDownloadedForTheChosenBranch) {
  begin_order();
  ui().press(t("orders.sheet.download"));
  ui().press(t("orders.sheet.branch"));
  ui().press("WMB · RS");
  ui().press(t("orders.sheet.withPhotos"));
  // The failed call is recorded all the same, so its address can be checked below.
  office.fail("/api/order-sheets", 503);
  ui().press(t("orders.sheet.downloadAction"));
  EXPECT_TRUE(ui().shows(t("orders.sheet.downloadFailed.offline")));
  EXPECT_EQ(office.received("/api/order-sheets").back().url, "/api/order-sheets/WMB?photos=1");

  // The panel stayed open with its choices after the failure, so this second press takes the
  // photos off again and the next address has no query.
  ui().press(t("orders.sheet.withPhotos"));
  ui().answer_file_dialog(home / "modelo.xlsx");
  ui().press(t("orders.sheet.downloadAction"));
  EXPECT_EQ(office.received("/api/order-sheets").back().url, "/api/order-sheets/WMB");
  EXPECT_FALSE(ui().shows(t("orders.sheet.withPhotos")));

  // As it was handed out it has no quantities, and so cannot be confirmed.
  ui().answer_file_dialog(home / "modelo.xlsx");
  ui().press(t("orders.sheet.import"));
  EXPECT_TRUE(ui().shows(t("orders.sheet.issues.no_lines")));
  EXPECT_FALSE(ui().shows(confirm_label(0)));
}

TEST_F(OrderSheet, TheDialogThatChoosesOneOpensInAFolderThatIsThereWithNoNameTyped) {
  // A user whose downloads folder is missing, as a new account's may be: the dialog opened beside it, with its name
  // typed as the file to open.
  const TempDir user;
  const auto earlier = zr_platform::environment("HOME");
  // The new home is an empty folder, so it has no downloads folder. It is set before the dialog
  // opens and put back before the checks, so that later code finds the earlier value.
  zr_platform::set_environment("HOME", zr_base::to_utf8(user.path()));
  write_file(home / "sheets" / "pedido.xlsx", "not a workbook");
  begin_order();
  ui().use_system_file_dialog();
  ui().press(t("orders.sheet.import"));
  const auto dialog = ui().system_file_dialog(home / "sheets");
  zr_platform::set_environment("HOME", earlier);
  EXPECT_TRUE(std::filesystem::is_directory(dialog.opened_in)) << zr_base::to_utf8(dialog.opened_in);
  EXPECT_EQ(dialog.opened_with_name, "");
  ui().save_in_system_file_dialog("pedido.xlsx");
}

TEST_F(OrderSheet, DroppedOnTheWindowBecomesAnOrder) {
  drop("pedido.xlsx", sheet_of({{mug, 4}, {vase, 900}, {seeded::teapot_without_price, 1}}));
  EXPECT_TRUE(ui().shows("11.222.333/0001-81"));
  EXPECT_TRUE(ui().shows(t("orders.sheet.issues.no_price")));
  EXPECT_TRUE(ui().shows(t("orders.sheet.issues.above_available_stock", {{"available", "500"}})));
  // Of the three lines two can be ordered: the teapot has no price and is left out, while the 900
  // vases are cut to the 500 available.
  ui().press(confirm_label(2));

  choose_payment(cash);
  go_to("items");
  EXPECT_EQ(quantity_of(mug), "4");
  EXPECT_EQ(quantity_of(vase), "500");
  send_from_items();
  EXPECT_EQ(only_order()["total"], 25040);
}

TEST_F(OrderSheet, ReplacesTheLinesAndAddsToTheNotes) {
  reach_items();
  ui().fill("order-notes", "Minha nota ");
  drop("pedido.xlsx", sheet_of({{plate, 2}}, ""));
  EXPECT_TRUE(ui().shows(t.plural("orders.sheet.replaceItems", 2)));
  ui().press(confirm_label(1));

  EXPECT_TRUE(ui().find_all(control("quantity", mug)).empty());
  EXPECT_EQ(ui().find(control("discount", plate)).value, "");
  // The trailing space of the typed note is gone and the sheet's note follows on a new line.
  EXPECT_EQ(ui().find("order-notes").value, "Minha nota\nDa planilha");
}

TEST_F(OrderSheet, OnlyTheLatestFileCounts) {
  begin_order();
  while_held("orders.checkImport", [&] { drop("first.xlsx", sheet_of({{mug, 1}})); });
  office.hold("orders.checkImport");
  drop("second.xlsx", sheet_of({{mug, 1}, {plate, 1}}));
  // Both checks must be under way before the first is answered, or there would be no older answer
  // to come in late. The label then counts the second file's 2 lines, not the first's 1.
  ui().wait_until([&] { return office.received("orders.checkImport").size() == 2; });
  office.release_oldest("orders.checkImport");
  release_and_settle();
  EXPECT_TRUE(ui().shows(confirm_label(2)));

  drop("third.xlsx", "no workbook");
  EXPECT_TRUE(ui().shows(t("orders.sheet.issues.unreadable_file")));
  office.fail("orders.checkImport", 500);
  drop("fourth.xlsx", sheet_of({{mug, 1}}));
  EXPECT_TRUE(ui().shows(t("orders.sheet.checkFailed")));
}

/// Refused with the reason, which a name that leads elsewhere than to a file would leave unsaid.
TEST_F(OrderSheet, WhatIsNoFileOrTooLargeIsRefusedAtOnceWithTheReason) {
  begin_order();
  std::filesystem::create_directory(home / "pasta.xlsx");
  write_file(home / "grande.xlsx", "");
  std::filesystem::resize_file(home / "grande.xlsx", zr_core::order_sheet::max_file_size + 1);
  // Name, issue and further reason; an empty reason means that neither of the two texts may show.
  // The file sumiu.xlsx is never created.
  std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"pasta.xlsx", "unreadable_file", "orders.sheet.refused.folder"},
      {"grande.xlsx", "file_too_large", ""},
      {"sumiu.xlsx", "unreadable_file", ""}};
  // A name that leads to a device that never ends.
  if (std::filesystem::exists("/dev/zero")) {
    std::filesystem::create_symlink("/dev/zero", home / "zero.xlsx");
    cases.emplace_back("zero.xlsx", "unreadable_file", "orders.sheet.refused.notFile");
  }
  for (const auto& [name, issue, reason] : cases) {
    const auto started = std::chrono::steady_clock::now();
    ui().drag_file({zr_gui::FileDrag::Kind::Dropped, home / name});
    EXPECT_TRUE(ui().shows(t("orders.sheet.issues." + issue))) << name;
    for (const char* other : {"orders.sheet.refused.folder", "orders.sheet.refused.notFile"})
      EXPECT_EQ(ui().shows(t(other)), reason == other) << name << " " << other;
    // Reading the device to its end would never finish, so the refusal cannot wait for the whole
    // content.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1)) << name;
  }
  EXPECT_TRUE(office.received("orders.checkImport").empty());
}

}  // namespace
}  // namespace zr_test
