/*
 * Checks an order's page from the lists that lead to it to what can be done there: reading it by
 * keys, retrying, releasing or discarding, exporting, printing, sending it by email, correcting
 * and duplicating it. The tests find seeded orders by number, each number standing for one state,
 * such as 9001 for an invoiced order and 9007 for an imported one. An office's fault or a dialog's
 * answer is set before the press that meets it. What was sent is then read back from the office,
 * and what was saved from the home folder.
 */
#include "flows/order_acts.h"
#include "flows/orders_flow.h"
#include "support/files.h"
#include "zr_base/clock.h"
#include "zr_base/path.h"
#include "zr_core/dates.h"
#include "zr_core/format.h"
#include "zr_ui/palette.h"

namespace zr_test {
namespace {

using nlohmann::json;
using zr_core::format::format_money;

class OrderPage : public OrdersFlow {
 protected:
  // Leaves the email's composer open on order 9001 with two recipients already in it: the customer
  // first, then the representative. Tests that count or index the recipients rely on these two and
  // on their order.
  void compose_email() {
    open_order("9001");
    ui().press(t("orders.email.menuItem"));
    ui().press(t("orders.email.toCustomerAndMe"));
  }
};

// An answer that the client could not read is no sign that the order is not there: the page says what happened and
// can be tried again.
TEST_F(OrderPage, AnOrderWhoseAnswerCouldNotBeReadSaysSoAndCanBeTriedAgain) {
  // The status is 200 and the body is a well-formed array of zeros, so neither tells of a failure.
  // It is the size that matters, 8 << 20, or 8388608 bytes.
  office.fault("orders.get",
               {.status = 200, .flood_bytes = 8 << 20, .flood_before = "[", .flood_piece = "0,", .flood_after = "0]"});
  open_order("9001");
  EXPECT_TRUE(ui().shows(t("desktop.unreadable"))) << ui().screen_text();
  EXPECT_FALSE(ui().shows(t("orders.detail.notFound")));
  ui().press(t("globalError.retry"));
  EXPECT_FALSE(ui().shows(t("desktop.unreadable"))) << ui().screen_text();
  EXPECT_TRUE(ui().shows(t("orders.email.menuItem")));
}

// The status stands above where the page's reading starts, as the total does, and both are reached by Tab too.
TEST_F(OrderPage, TabReachesTheStatusAndTheTotalReadWithTheirLabels) {
  // Collects the names of the plain texts met in 60 presses of Tab. The focus may come round more
  // than once and meet other texts too, so the checks ask that the list contains the names, not
  // that it equals them.
  const auto reached = [&] {
    std::vector<std::string> texts;
    for (int presses = 0; presses < 60; ++presses) {
      ui().key("Tab");
      if (const auto now = ui().focused(); now && now->role == zr_gui::Role::Text) texts.push_back(now->name);
    }
    return texts;
  };
  const std::string status = t("orders.columns.status") + ": ";
  open_order("9001");
  // The total is what is left of a subtotal of 25 after its discount of 2.50.
  EXPECT_THAT(reached(), testing::IsSupersetOf({status + t("legends.order.invoiced"), "Total: " + format_money(22.5)}));
  ui().press("back");
  open_imported("9007");
  EXPECT_THAT(reached(), testing::Contains(testing::StartsWith(status)));
}

// Opened by keys, the page's reading starts at its title, the total, as every other page's does at its own: then Tab
// goes on to the status and the buttons beside it, rather than the reading starting at the customer below them.
TEST_F(OrderPage, OpenedByKeysItsReadingStartsAtItsTitle) {
  ui().key("Ctrl+4");
  search("9001");
  while (ui().focused() && ui().focused()->role != zr_gui::Role::TableRow) ui().key("Tab");
  ui().key("Return");
  // The page has to be open before the next Tab, which would otherwise walk on through the list.
  ASSERT_TRUE(ui().shows(t("orders.detail.orderData")));
  // A single Tab is pressed: that it lands on the status shows that the reading stood just before
  // it, at the title.
  ui().key("Tab");
  const auto next = ui().focused();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->name, t("orders.columns.status") + ": " + t("legends.order.invoiced"));
}

// The title that takes the focus is heard with what is seen first of the order beside the total: its status, whose it
// is and its number, and not by the total alone.
TEST_F(OrderPage, OpenedByKeysItsTitleIsHeardWithItsStatusCustomerAndNumber) {
  // Builds the whole title as it must be heard: the total, then the status, the customer and the
  // number, each of these three after its label.
  const auto said = [&](double total, const char* legend, const char* number) {
    return fmt::format("{}, {}: {}, {}: Empório São José, {}: {}", format_money(total), t("orders.columns.status"),
                       t(legend), t("orders.detail.customer"), t("orders.detail.orderNumber"), number);
  };
  // An order of the application and an imported one stand in different tabs, and both must be read
  // in the same way.
  for (const auto& [tab, number, heard] :
       {std::tuple{"orders.tabOrders", "9001", said(22.5, "legends.order.invoiced", "9001")},
        {"orders.tabImported", "9007", said(742, "legends.order.released", "9007")}}) {
    ui().press(t(tab));
    search(number);
    for (int presses = 0; presses < 40 && !(ui().focused() && ui().focused()->role == zr_gui::Role::TableRow);
         ++presses)
      ui().key("Tab");
    ui().key("Return");
    ASSERT_TRUE(ui().shows(t("orders.detail.orderData"))) << number;
    // Where the reading starts, marked as the focus is.
    std::vector<std::string> read_from;
    // Looks for the start of the words alone, up to one character past their first comma. A title
    // that goes on differently is then still found, and the failure shows what it said.
    for (const auto& seen : ui().find_all(heard.substr(0, heard.find(',') + 2)))
      if (seen.role == zr_gui::Role::Heading && seen.ringed) read_from.push_back(seen.name);
    // Asks for exactly one marked heading: a second one would leave it open where the reading
    // starts.
    EXPECT_THAT(read_from, testing::ElementsAre(heard)) << number;
    ui().key("Escape");
  }
}

TEST_F(OrderPage, ShowsTheGrossSubtotalAndTheDiscount) {
  open_order("9001");
  // The discount is 10 % of the subtotal: 2.50 of 25.
  for (const std::string& text :
       {"2 × " + format_money(10), format_money(25), t("orders.detail.discountPercent", {{"percent", 10}}),
        "− " + format_money(2.5), std::string("11.222.333/0001-81")})
    EXPECT_SHOWS(text);
  EXPECT_NOT_SHOWS(t("orders.detail.discard"));
}

TEST_F(OrderPage, TellsWhatHappenedToTheOrder) {
  // Each number is seeded in the state whose words stand beside it: refused, in review, adjusted
  // by the office, made by another.
  for (const auto& [number, key] : {std::pair{"9003", "orders.detail.refusal"},
                                    {"9004", "legends.order.in_review"},
                                    {"9005", "orders.detail.officeAdjusted.title"},
                                    {"9006", "orders.subRep.madeBy"}}) {
    open_order(number);
    EXPECT_SHOWS(t("orders.detail.orderData"));
    EXPECT_SHOWS(t(key));
    ui().press("back");
  }
}

TEST_F(OrderPage, CtrlNStartsANewOrderFromAnOrdersPage) {
  open_order("9001");
  ui().key("Ctrl+N");
  EXPECT_TRUE(order_acts::form_is_open(ui(), t));
}

TEST_F(OrderPage, OffersARetryOnlyWhenTheServerIsUnreachable) {
  office.fail("orders.get", 503);
  open_order("9001");
  // Changes the answer before the retry asks again. Once the office has said that the order is not
  // there, another try has nothing to offer.
  office.answer_error("orders.get", "NOT_FOUND");
  ui().press(t("globalError.retry"));
  EXPECT_SHOWS(t("orders.detail.notFound"));
  EXPECT_NOT_SHOWS(t("globalError.retry"));
}

TEST_F(OrderPage, KeepsTheOfflineNoticeWhileARetryWaitsForItsAnswer) {
  office.fail("orders.get", 503);
  open_order("9001");
  // The retry's answer is held until the release below, so the notice and the focus are checked
  // while the request is still open.
  while_held("orders.get", [&] { ui().press(t("globalError.retry")); });
  EXPECT_SHOWS(t("login.errors.offline"));
  EXPECT_TRUE(ui().find(t("globalError.retry")).focused);
  release_and_settle();
  EXPECT_SHOWS(t("orders.detail.orderData"));
}

TEST_F(OrderPage, ALateAnswerDoesNotFillAnotherOrdersPage) {
  // The search is kept short so that both orders are in the list together, where each is opened by
  // its amount.
  search("900");
  // The hold names the one order, so the request for 9001 is answered as usual in the meantime.
  while_held({"orders.get", seeded::held_order}, [&] { ui().press(format_money(1092)); });
  ui().press("back");
  ui().press(format_money(22.5));
  ui().wait_for(t("orders.detail.orderData"));
  // The held order's answer comes in with 9001 open. Its release button would show that it had
  // filled the wrong page.
  release_and_settle();
  EXPECT_SHOWS("9001");
  EXPECT_NOT_SHOWS(t("orders.detail.release"));
}

TEST_F(OrderPage, DiscardsOnlyAfterConfirmingAndReloadsTheList) {
  open_order("9002");
  // A release that failed must leave the order as it was, with the discard still on offer.
  office.fail("orders.release", 503);
  ui().press(t("orders.detail.release"));
  EXPECT_SHOWS(t("login.errors.offline"));
  ui().press(t("orders.detail.discard"));
  // Backing out of the question must send nothing; the discard below is then the first that the
  // office receives.
  ui().press(t("orders.detail.keep"));
  EXPECT_TRUE(office.received("orders.discard").empty());

  ui().press(t("orders.detail.discard"));
  ui().press(t("orders.detail.discardConfirm"));
  EXPECT_EQ(last_input("orders.discard")["id"], seeded::held_order);
  EXPECT_NOT_SHOWS(t("orders.detail.release"));
  ui().press("back");
  // Seen in the list without a new search, so the list itself must have been loaded again.
  EXPECT_SHOWS(t("legends.order.cancelled"));
}

TEST_F(OrderPage, AnExportSavesTheExactBytesUnderASafeName) {
  // The length is given because the bytes hold a zero: 4 for the mark, 1 for the zero, 2 for the
  // line break and 3 for the end make 10. Without it the string would stop after the first 4.
  const std::string bytes("%PDF\0\r\nend", 10);
  office.fault(
      "/api/orders/order-invoiced/export",
      {.status = 200, .body = bytes, .headers = {{"content-disposition", R"(attachment; filename="../x.pdf")"}}});
  search("9001");
  // Answered ahead of time, as the press below is what opens the dialog.
  ui().answer_file_dialog(home.path() / "saved.pdf");
  ui().press(t("orders.export.pdfLabel", {{"number", 9001}}));
  EXPECT_EQ(read_file(home.path() / "saved.pdf"), bytes);
  // The office's name climbs out of its folder; what is offered to the user is a plain file name,
  // with "../" turned into "_".
  EXPECT_EQ(ui().last_file_dialog().file_name, "_x.pdf");
  EXPECT_TRUE(ui().shows(t("desktop.files.saved")));
}

TEST_F(OrderPage, TheSaveDialogFollowsTheThemeAndTheLanguage) {
  // One folder holds a single file and the other a single folder, so the dialog's first row is
  // known in both.
  const auto folder = home.path() / "saved";
  write_file(folder / "earlier.pdf", "%PDF");
  std::filesystem::create_directories(home.path() / "holding" / "older");
  const auto modified = *zr_base::clock::parse_timestamp("2026-12-29T14:07:00Z");
  // The file's time is set by hand so that the dialog's date column can be compared. The file
  // system counts on its own clock, hence the conversion from the system's.
  std::filesystem::last_write_time(folder / "earlier.pdf",
                                   std::chrono::file_clock::from_sys(std::chrono::sys_time<std::chrono::milliseconds>(
                                       std::chrono::milliseconds(modified))));
  // Each round starts the application again, with its preferences set beforehand. Going from dark
  // to light between rounds shows that the colours follow the preference.
  for (const auto& [language, palette, theme] :
       {std::tuple{"es", zr_ui::Palette::Dark, zr_session::ThemePreference::Dark},
        {"pt-BR", zr_ui::Palette::Dark, zr_session::ThemePreference::Dark},
        {"en", zr_ui::Palette::Light, zr_session::ThemePreference::Light}}) {
    prefer([&](auto& preferences) {
      preferences.language = language;
      preferences.theme = theme;
    });
    start_signed_in();
    ui().key("Ctrl+4");
    search("9001");
    // Uses the toolkit's own dialog instead of a prepared answer, as its looks and its words are
    // what is under test.
    ui().use_system_file_dialog();
    ui().press(t("orders.export.pdfLabel", {{"number", 9001}}));
    // A folder's kind, which the toolkit's texts leave in English.
    const auto folders = ui().system_file_dialog(home.path() / "holding");
    ASSERT_EQ(folders.first_row.size(), 4u) << language;
    EXPECT_EQ(folders.first_row[0], "older");
    if (std::string_view(language) == "en")
      EXPECT_EQ(folders.first_row[2], "Folder");
    else
      EXPECT_THAT(folders.first_row[2], testing::AllOf(testing::Ne("Folder"), testing::Ne(""))) << language;
    // The same dialog, now at the folder with the file. Of a row's four columns, the first is the
    // name, the third the kind and the fourth the date.
    const auto dialog = ui().system_file_dialog(folder);
    const auto colours = zr_ui::theme_of(palette);
    for (const auto& [shown, wanted] : {std::pair{dialog.background, colours.background},
                                        {dialog.ink, colours.text},
                                        {dialog.list_background, colours.background},
                                        {dialog.list_ink, colours.text}})
      EXPECT_EQ(shown, colours.colors[wanted.value]) << language;
    EXPECT_THAT(dialog.cut_columns, testing::IsEmpty()) << language;
    EXPECT_THAT(dialog.cut_places, testing::IsEmpty()) << language;
    ASSERT_EQ(dialog.first_row.size(), 4u) << language;
    EXPECT_EQ(dialog.first_row[0], "earlier.pdf");
    // The kind of file, in the words of the language too.
    if (std::string_view(language) != "en") {
      EXPECT_THAT(dialog.first_row[2], testing::Ne("PDF document")) << language;
    }
    // The dialog shows local time, so the expected time is converted too, and the check holds in
    // any time zone.
    EXPECT_EQ(dialog.first_row[3], zr_core::dates::format_date_time(zr_base::clock::to_local(modified), t.language()))
        << language;
    // The toolkit's text marks its shortcut letter with "&", which is taken out before it is
    // compared with the button.
    const std::string save = ui().toolkit_text("QFileDialog", "&Save");
    EXPECT_THAT(dialog.buttons, testing::Contains(zr_base::text::replace_all(save, "&", ""))) << language;
    if (std::string_view(language) != "en") {
      // Were the toolkit's translation not loaded, the button and this text would both be in
      // English and the check above would still pass.
      EXPECT_NE(save, "&Save") << language;
    }

    ui().save_in_system_file_dialog("pedido.pdf");
    // The press returns before the file is sure to be there, so the test waits for it.
    ui().wait_until([&] { return std::filesystem::exists(folder / "pedido.pdf"); });
    EXPECT_TRUE(ui().shows(t("desktop.files.saved")));
    // A file left behind would end the next round's wait before anything had been saved.
    std::filesystem::remove(folder / "pedido.pdf");
  }
}

TEST_F(OrderPage, AnImportedOrderWaitsForItsItems) {
  ui().press(t("orders.tabImported"));
  search("9008");
  ui().press(t("orders.export.xlsxLabel", {{"number", 9008}}));
  // The export from the list is refused with its reason; on the page the email is disabled and
  // printing is not offered at all.
  EXPECT_SHOWS(t("orders.export.failed.items_pending"));
  open_order("9008");
  EXPECT_SHOWS(t("orders.importedItemsPending"));
  EXPECT_FALSE(ui().find(t("orders.email.menuItem")).enabled);
  EXPECT_NOT_SHOWS(t("orders.print.action"));
}

TEST_F(OrderPage, PrintsOrOpensOrSaysThatItFailed) {
  open_order("9001");
  ui().press(t("orders.print.action"));
  EXPECT_SHOWS(t("orders.print.sent"));
  // The first print's document must be a real file whose content starts as a PDF does.
  EXPECT_TRUE(read_file(desktop.documents.at(0).file).starts_with("%PDF"));
  // With no printer the same button opens the document instead.
  desktop.has_printer = false;
  ui().press(t("orders.print.action"));
  EXPECT_SHOWS(t("orders.print.opened"));
  // Now the document itself cannot be had, so there is nothing to print or to open.
  office.fail("/api/orders", 500);
  ui().press(t("orders.print.action"));
  EXPECT_SHOWS(t("orders.print.failed"));
}

TEST_F(OrderPage, TheEmailsComposerPutsTheFocusInItsFirstFieldByKeysAndByPointer) {
  for (const bool by_keys : {true, false}) {
    open_order("9001");
    ui().press(t("orders.email.menuItem"));
    if (by_keys) {
      // Five presses are the limit for reaching the entry in the menu; the check after the loop
      // fails if it was not reached.
      for (int tabs = 0; tabs < 5 && !(ui().focused() && ui().focused()->name == t("orders.email.toCustomer")); ++tabs)
        ui().key("Tab");
      ASSERT_EQ(ui().focused()->name, t("orders.email.toCustomer"));
      ui().key("Enter");
    } else {
      ui().press(t("orders.email.toCustomer"));
    }
    ASSERT_TRUE(ui().shows(t("orders.email.title")));
    EXPECT_TRUE(ui().find("email-recipient").focused) << (by_keys ? "by keys" : "by pointer");
    // The first Escape closes the composer and the second leaves the order's page, so that the
    // next round can open it anew.
    ui().key("Escape");
    ui().key("Escape");
  }
}

TEST_F(OrderPage, AFailedEmailKeepsItsTextAndGoesAtTheNextTry) {
  compose_email();
  ui().fill("email-message", "Segue o pedido");
  // The composer stays open through the three failures, and each press sends again what was
  // written once, before the first.
  for (const auto& [status, key] : {std::pair{503, "not_configured"}, {429, "too_many"}, {500, "server"}}) {
    office.fail("/api/orders/email", status);
    ui().press("email-send");
    EXPECT_SHOWS(t(std::string("orders.email.failed.") + key));
  }
  // Takes the PDF out before the try that succeeds, which leaves the spreadsheet as the one
  // attachment.
  ui().press(t("orders.email.removeFile", {{"file", t("orders.email.file.pdf")}}));
  ui().press("email-send");
  const json sent = last_input("/api/orders/email");
  EXPECT_EQ(sent["message"], "Segue o pedido");
  EXPECT_EQ(sent["source"]["id"], seeded::invoiced_order);
  EXPECT_EQ(sent["attachments"], json::array({"xlsx"}));
  EXPECT_EQ(sent["to"].at(1), seeded::rep);
  EXPECT_SHOWS(t("orders.email.sent") + ": ");
  EXPECT_NOT_SHOWS(t("orders.email.attachments"));
}

TEST_F(OrderPage, AnEmailNeverGoesWithoutTheAddressBeingTyped) {
  compose_email();
  // The comma ends the entry, but a domain that ends in a dot makes no address, so the sending is
  // blocked.
  ui().fill("email-recipient", "ana@firma.,");
  EXPECT_SHOWS(t("orders.email.invalidAddress"));
  EXPECT_FALSE(ui().find("email-send").enabled);
  // The first address differs from the representative's by its capitals alone and is not added
  // twice. The second has no separator after it and is taken by the press on send. Two recipients
  // and one new one make 3.
  ui().fill("email-recipient", "REP@example.com;Ana@Firma.com");
  ui().press("email-send");
  const json to = last_input("/api/orders/email")["to"];
  EXPECT_EQ(to.size(), 3u);
  EXPECT_EQ(to.back(), "ana@firma.com");
}

/// Typed key by key, a recipient with its name before its address in brackets is taken by its address, as one pasted
/// is: a blank after a name is no end of an address, and the name is not said to be a wrong address while it is typed.
/// A blank after an address ends it.
TEST_F(OrderPage, ARecipientTypedWithItsNameIsTakenByItsAddress) {
  compose_email();
  // What is typed, and what must then be left in the field. The first three end in a comma, a
  // semicolon and a blank after an address, and are taken; the last is a name with no address yet,
  // and stays.
  const std::pair<const char*, const char*> typed_so_far[] = {
      {R"("Ana Souza" <Ana@Loja.com>,)", ""},
      {"Compras <compras@loja.com.br>;", ""},
      {"x@y.com ", ""},
      {R"("a b" )", R"("a b" )"},
  };
  for (const auto& [typed, left] : typed_so_far) {
    ui().fill("email-recipient", typed);
    EXPECT_NOT_SHOWS(t("orders.email.invalidAddress")) << typed;
    EXPECT_EQ(ui().find("email-recipient").value, left) << typed;
  }
  // Typed after the name that was left in the field, it completes that entry, and the press on
  // send takes it without a separator.
  ui().type("<z@y.com>");
  ui().press("email-send");
  // The composer's own two recipients come first, then the four typed ones in their order, in
  // small letters and without their names.
  EXPECT_EQ(last_input("/api/orders/email")["to"],
            json::array({"compras@emporiosaojose.example", seeded::rep, "ana@loja.com", "compras@loja.com.br",
                         "x@y.com", "z@y.com"}));
}

TEST_F(OrderPage, TheCustomersKnownAddressesAreSplitAndWhatIsNoAddressWaitsToBeMended) {
  // Set before the composer opens, as that is when the recipients are filled in. Both the
  // semicolon and the blank end an address here, and the two words that make none are left in the
  // field.
  office.set_customer_email(1001, "Compras@Loja.com.br; financeiro@loja.com.br nao tem");
  compose_email();
  for (const char* address : {"compras@loja.com.br", "financeiro@loja.com.br"})
    EXPECT_TRUE(ui().find(t("orders.email.removeRecipient", {{"address", address}})).enabled) << address;
  EXPECT_SHOWS(t("orders.email.invalidAddress"));
  EXPECT_EQ(ui().find("email-recipient").value, "nao tem");
  EXPECT_FALSE(ui().find("email-send").enabled);
  // Emptying the field is enough to mend it: the addresses already taken stay, and the email can
  // go.
  ui().fill("email-recipient", "");
  ui().press("email-send");
  EXPECT_EQ(last_input("/api/orders/email")["to"],
            json::array({"compras@loja.com.br", "financeiro@loja.com.br", seeded::rep}));
}

TEST_F(OrderPage, AFailedCorrectionSaysWhy) {
  // Being offline and being refused share a title but not a reason, and neither may be told as a
  // customer who is unavailable.
  for (const auto& [status, key] : {std::pair{503, "login.errors.offline"}, {403, "orders.redo.notEditable"}}) {
    open_order("9003");
    office.fail("orders.redo", status);
    ui().press(t("orders.detail.edit"));
    EXPECT_EQ(last_input("orders.redo")["edit"], true);
    EXPECT_SHOWS(t(key));
    EXPECT_SHOWS(t("orders.redo.notEditableTitle"));
    EXPECT_NOT_SHOWS(t("orders.redo.customerUnavailableTitle"));
    ui().key("Escape");
  }
}

TEST_F(OrderPage, ADuplicateIsAskedForThePickedCustomer) {
  open_imported("9007");
  ui().press(t("orders.duplicate.menuItem"));
  // Going back from the choice of customer must lead to the order, where the same entry can be
  // used again.
  ui().press("back");
  ui().press(t("orders.duplicate.menuItem"));
  ui().press(t("customers.filters.button"));
  EXPECT_SHOWS(t("customers.filters.clear"));
  // Closes the filters without choosing any, so that the search below runs over all the customers.
  ui().press(t("desktop.window.close"));
  search("1002");
  ui().press("Casa Açucena");
  // Compares the whole request: the customer is the one picked, and there is no "edit" as a
  // correction has.
  EXPECT_EQ(last_input("orders.redo"), (json{{"source", "imported"}, {"nunota", 9007}, {"customer", 1002}}));
  EXPECT_SHOWS(t("orders.sheet.download"));
}

}  // namespace
}  // namespace zr_test
