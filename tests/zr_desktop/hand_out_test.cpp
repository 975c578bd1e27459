// Saving, printing and opening links: where the server's words reach the user's files and programs.

#include <gmock/gmock.h>

#include "support/fake_desktop.h"
#include "support/files.h"
#include "support/log_capture.h"
#include "support/scoped_environment.h"
#include "support/stage.h"
#include "zr_desktop/browser.h"
#include "zr_desktop/print.h"
#include "zr_desktop/save.h"

namespace zr_desktop {
namespace {

using testing::ElementsAre;
using zr_test::FakeDesktop;
using zr_test::LogCapture;
using zr_test::Stage;

TEST(SafeFileName, CanOnlyNameAFileInItsFolder) {
  // Separators, reserved signs and control characters become "_", then dots and blanks at the ends
  // are dropped: "..\..\x.bat" turns into ".._.._x.bat" and then "_.._x.bat". If nothing is left,
  // the name is Pedido.pdf.
  for (const auto& [proposed, safe] : {std::pair{"Pedido nº 12.pdf", "Pedido nº 12.pdf"},
                                       {R"(..\..\x.bat)", "_.._x.bat"},
                                       {"a/b:c\"d\u0085e", "a_b_c_d_e"},
                                       {". x.exe . ", "x.exe"},
                                       {" . . ", "Pedido.pdf"}})
    EXPECT_EQ(safe_file_name(proposed), safe);
}

TEST(Save, ProposesASafeNameAndTellsSavedFromCancelledAndFailed) {
  const zr_test::TempDir folder;
  std::vector<SaveResult::Kind> results;
  std::vector<std::filesystem::path> paths;
  // The button does not save by itself: it leaves the task in script.next_task for the stage to
  // run, and the mapped action records the result once the dialog is done.
  Stage::Script script{[&](const Stage::Send& send) {
    return zr_gui::button(zr_gui::text("Save")).on_press(send([&] {
      script.next_task =
          save_file({"bytes", "../relação.xlsx"}, "default.pdf").map<zr_gui::Action>([&](SaveResult result) {
            return [&, result] {
              results.push_back(result.kind);
              paths.push_back(result.path);
            };
          });
    }));
  }};
  zr_gui::testing::Driver driver(zr_test::small_window, Stage::playing(script));

  driver.press("Save");
  // The name that came with the file wins over default.pdf, and its extension picks the dialog's
  // filter.
  EXPECT_EQ(driver.last_file_dialog().file_name, "_relação.xlsx");
  EXPECT_EQ(driver.last_file_dialog().filter_name, "Excel");
  for (const char* chosen : {"minha relação.xlsx", "no such folder/x.xlsx"}) {
    // An answer has to be set before the press that opens the dialog. The first press above had
    // none and counts as cancelled, and the missing folder makes the third one fail.
    driver.answer_file_dialog(folder / chosen);
    driver.press("Save");
  }
  EXPECT_THAT(results, ElementsAre(SaveResult::Cancelled, SaveResult::Saved, SaveResult::Failed));
  // The saved one tells where it went, for the word that it was saved.
  EXPECT_THAT(paths, ElementsAre(std::filesystem::path(), folder / "minha relação.xlsx", std::filesystem::path()));
  EXPECT_EQ(zr_test::read_file(folder / "minha relação.xlsx"), "bytes");
}

TEST(Print, HandsOverOnlyAPdfAndOpensItWhenNothingPrints) {
  const zr_test::ScopedTempFolder temp;
  FakeDesktop desktop;
  // The name is cleaned like that of a saved file and gets .pdf added, so the desktop is never
  // handed an .exe.
  EXPECT_EQ(print::print_pdf("%PDF", "../x.exe"), print::Printed::Sent);
  EXPECT_EQ(desktop.documents.at(0).file, temp / "Corvanta Derara/_x.exe.pdf");
  EXPECT_EQ(zr_test::read_file(desktop.documents.at(0).file), "%PDF");

  // Without a printer the file is opened instead, and it fails only when the desktop refuses that
  // as well.
  desktop.has_printer = false;
  EXPECT_EQ(print::print_pdf("%PDF", "a.pdf"), print::Printed::Opened);
  desktop.refuses = true;
  EXPECT_EQ(print::print_pdf("%PDF", "a.pdf"), print::Printed::Failed);

  // The folder from the earlier prints must go first; the plain file in its place then keeps the
  // PDF from being written.
  remove_all(temp / "Corvanta Derara");
  zr_test::write_file(temp / "Corvanta Derara", "a file in the folder's place");
  LogCapture log;
  EXPECT_EQ(print::print_pdf("%PDF", "a.pdf"), print::Printed::Failed);
  EXPECT_THAT(log.take(), ElementsAre("the order's PDF was not written to print"));
}

TEST(Print, WhatEarlierPrintsLeftIsRemovedAtTheNextStart) {
  const zr_test::ScopedTempFolder temp;
  const FakeDesktop desktop;
  for (const char* name : {"a.pdf", "b.pdf"}) EXPECT_EQ(print::print_pdf("%PDF", name), print::Printed::Sent);
  // Without this check the test could pass with nothing there to remove. The folder itself stays
  // and is just emptied.
  ASSERT_TRUE(exists(temp / "Corvanta Derara/a.pdf"));
  print::remove_printed();
  EXPECT_TRUE(is_empty(temp / "Corvanta Derara"));
}

TEST(Links, OnlyWebAddressesAreOpenedAndInTheirNormalForm) {
  const FakeDesktop desktop;
  LogCapture log;
  for (const char* link :
       {"HTTPS://Ana@Example.COM/A b\"?q=ç#Top", "mailto:a@example.com", "file:///C:/x.exe", "words"})
    browser::open_link(link);
  // Scheme and host go to lower case while the user name and path keep theirs; the blank, the
  // quote and the ç are percent-encoded.
  EXPECT_THAT(desktop.links, ElementsAre("https://Ana@example.com/A%20b%22?q=%C3%A7#Top"));
  // mailto and file links are valid addresses of another kind, while "words" cannot be read as one
  // at all, hence the two messages.
  EXPECT_THAT(log.take(), ElementsAre("a notice's link is not a web address", "a notice's link is not a web address",
                                      "a notice's link is not an address"));
}

}  // namespace
}  // namespace zr_desktop
