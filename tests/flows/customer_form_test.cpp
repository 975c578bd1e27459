/*
 * Drives the form that registers a customer through the running interface, from the first key to
 * what reaches the server. The tests act through ui(), find buttons and messages by their
 * translated words from t(), and use office as the server, which can answer, fail, refuse, go down
 * or hold a request. Answers are set up before the step that asks for them. Where something must
 * happen while a request is under way, automatic settling is turned off, the request is held, and
 * the test releases it and settles by hand.
 */
#include <nlohmann/json.hpp>

#include "flows/flow.h"

namespace zr_test {
namespace {

using zr_base::Json;

// Bare digits, as they are typed and sent. The interface shows the same number as
// 45.723.174/0001-10, so the tests compare with one form or the other depending on where they
// look.
constexpr auto new_tax_id = "45723174000110";

// Starts each test signed in and on the customers list, with the form still closed. The helpers
// take keys below customerForm, so a test does not depend on the wording of one language.
class CustomerForm : public Flow {
 protected:
  void SetUp() override {
    start_signed_in();
    ui().press(t("nav.customers"));
  }

  std::string form(const std::string& key) const { return t("customerForm." + key); }
  void open_form() { ui().press(form("newCustomer")); }
  void save() { ui().press(form("save")); }

  void look_up(const char* tax_id) {
    ui().fill("taxId", tax_id);
    ui().press(form("lookup.search"));
  }

  // The first argument is a translation key and the second the option's words as shown on the
  // screen. The first press opens the list, without which the option would not be there to press.
  void pick(const std::string& label_key, const std::string& option) {
    ui().press(form(label_key));
    ui().press(option);
  }

  // Leaves a form that can be saved, standing on the contacts tab; a test that needs a field of
  // another tab must turn to that tab first. The lookup fills in the company's data, so only the
  // remaining choices are made by hand.
  void open_filled_form() {
    // Set before the form opens, because opening it is what asks for the options.
    office.answer(
        "customers.registrationOptions",
        R"({"segments":[{"code":1,"name":"Floricultura fina"}],"priceTables":[{"code":"1","name":null}],"states":["RJ","SP"]})");
    open_form();
    look_up(new_tax_id);
    ui().press(form("exemptLabel"));
    pick("segmentLabel", "Floricultura fina");
    // The price table has a null name, so it is offered by its code: 1 becomes #1.
    pick("priceTableLabel", "#1");
    ui().press(form("tabContacts"));
    ui().fill("contacts.0.name", "Marta");
  }

  // Counts the pushes since the office's record was last cleared, from 0, and takes the first
  // operation of that push. at() makes a push that did not come an error instead of a read past
  // the end.
  Json pushed(std::size_t index) { return (*office.received("orders.syncPush").at(index).input)["operations"].at(0); }
};

// A malformed address is tolerated until the first save. From then on the error comes and goes
// with the typing, without a second save.
TEST_F(CustomerForm, ErrorsShowFromTheFirstSaveOnAndThenFollowTheTyping) {
  open_form();
  ui().fill("email", "nobody");
  EXPECT_NOT_SHOWS(form("errors.invalid_email"));

  // The save is pressed on another tab than the one with the e-mail field. That the error is seen
  // and the field can be filled afterwards shows that a failed save leads to the field at fault.
  ui().press(form("tabContacts"));
  save();
  EXPECT_SHOWS(form("fixErrors"));
  EXPECT_SHOWS(form("errors.invalid_email"));
  ui().fill("email", "marta@example.com");
  EXPECT_NOT_SHOWS(form("errors.invalid_email"));
  // Correcting the field does not send anything by itself.
  EXPECT_TRUE(office.received("orders.syncPush").empty());
}

TEST_F(CustomerForm, RequiredFieldsSaySoFromTheStartAndAFieldInErrorSaysItsError) {
  open_form();
  const std::string required = form("errors.required");
  // Looks at what is said of a field and not at its visible error; the id in the message tells
  // which field of a list failed.
  const auto described = [&](const std::vector<const char*>& ids, const std::string& words) {
    for (const auto* id : ids) EXPECT_EQ(ui().find(id).description, words) << id;
  };
  described({"taxId", "companyName", "phone", "email"}, required);
  described({"tradeName"}, "");
  ui().fill("companyName", "Floricultura");
  // The field is filled by now and is still described as required: the words state a rule about
  // the field, not that something is missing.
  described({"companyName"}, required);

  ui().press(form("tabAddresses"));
  described({"mainAddress.zipCode", "mainAddress.street", "mainAddress.number"}, required);
  described({"mainAddress.complement"}, "");

  ui().press(form("tabData"));
  ui().fill("email", "nobody");
  save();
  // A field's own error takes the place of the word for required, while the fields without an
  // error keep theirs.
  described({"email"}, form("errors.invalid_email"));
  described({"companyName"}, required);
  described({"tradeName"}, "");
}

TEST_F(CustomerForm, RequiredFieldsFollowTheExemptionAndASeparateBillingAddress) {
  open_form();
  // One row of the table: the tab to open, the choice to press there, and the fields that must
  // then be required or free. A null choice means the form as it opened.
  struct Case {
    const char* tab;
    const char* choice;
    std::vector<const char*> required, free;
  };
  // The state registration is in the first two rows: required as the form opens, and free once the
  // exemption is pressed. The third row turns off the billing address that equals the main one,
  // which brings up fields of its own.
  for (const auto& [tab, choice, required, free] :
       {Case{"tabData", nullptr, {"stateRegistration"}, {}}, Case{"tabData", "exemptLabel", {}, {"stateRegistration"}},
        Case{"tabAddresses",
             "billingSameAsMain",
             {"billingAddress.zipCode", "billingAddress.street", "billingAddress.number"},
             {"billingAddress.complement"}}}) {
    ui().press(form(tab));
    // Each choice is turned back before the next row, which starts from the form as it opened.
    if (choice) ui().press(form(choice));
    for (const auto* id : required) EXPECT_EQ(ui().find(id).description, form("errors.required")) << id;
    for (const auto* id : free) EXPECT_EQ(ui().find(id).description, "") << id;
    if (choice) ui().press(form(choice));
  }
}

TEST_F(CustomerForm, TheButtonsStandAtOneHeightOnEveryTabAndStayWhenASaveFails) {
  // Reads both rectangles anew on each call, so that the same line can be compared before and
  // after a step.
  const auto buttons = [&] { return std::pair{ui().find(form("save")).rect, ui().find(t("common.cancel")).rect}; };
  for (const float width : {1280.0f, 360.0f}) {
    ui().resize({width, 820});
    open_form();
    // The place on the first tab is the measure for all that follows at this width.
    const auto at_first = buttons();
    for (const char* tab : {"tabAddresses", "tabContacts", "tabData"}) {
      ui().press(form(tab));
      EXPECT_EQ(buttons(), at_first) << tab << " at " << width;
    }
    // The errors that the failed save brings stand above the buttons, which the pointer is still on.
    const auto moved = moved_by([&] { save(); });
    EXPECT_SHOWS(form("fixErrors"));
    // The names are looked for with their quotes, so that a longer name which contains one of them
    // does not count as the button.
    for (const auto& name : {form("save"), t("common.cancel")})
      EXPECT_THAT(moved, testing::Not(testing::Contains(testing::HasSubstr("\"" + name + "\"")))) << width;
    EXPECT_EQ(buttons(), at_first) << width;
    ui().press(t("common.cancel"));
    // The question comes only if the form counts as changed. Taking both ways leads back to the
    // list, where the next width begins.
    if (ui().shows(form("leaveDiscard"))) ui().press(form("leaveDiscard"));
  }
}

TEST_F(CustomerForm, FieldsKeepTheirLimitsAndContactsTheirTexts) {
  open_form();
  // The line break at the end, as a pasted number may have, must vanish while the digits get their
  // punctuation.
  ui().fill("taxId", std::string(new_tax_id) + "\n");
  EXPECT_EQ(ui().find("taxId").value, "45.723.174/0001-10");
  ui().press(form("tabAddresses"));
  // Seven characters are cut to six and put in capitals. The limit counts characters and not
  // bytes: the accented letters take two bytes each in UTF-8, and four digits still fit after
  // them.
  ui().fill("mainAddress.number", "çã12345");
  EXPECT_EQ(ui().find("mainAddress.number").value, "ÇÃ1234");

  ui().press(form("tabContacts"));
  // The last remaining contact cannot be removed.
  EXPECT_NOT_SHOWS(form("removeContact"));
  // The form opens with one contact, so nine presses bring it to ten, where the button to add
  // another goes away.
  for (int added = 1; added < 10; ++added) ui().press(form("addContact"));
  EXPECT_NOT_SHOWS(form("addContact"));
  ui().fill("contacts.1.name", "Second");
  // The first contact is the one removed, and the second moves up from index 1 to index 0 with its
  // text.
  ui().press(form("removeContact"));
  EXPECT_EQ(ui().find("contacts.0.name").value, "Second");
}

TEST_F(CustomerForm, TheLookupTellsWhatItFoundWhileItsNumberStands) {
  // In the longer words of Spanish too, where the notice of what was filled in takes two lines beside the number.
  for (const char* language : {"pt-BR", "es"}) {
    // SetUp has already started the program for the first language, so only the second needs the
    // preference changed and a new sign-in.
    if (language != std::string_view("pt-BR")) {
      prefer([&](auto& preferences) { preferences.language = language; });
      start_signed_in();
      ui().press(t("nav.customers"));
    }
    open_form();
    // One number for each outcome of a lookup: unknown, inactive, already a customer, and found.
    // The found one stands last, since the check of the company name after the loops relies on it.
    const std::pair<const char*, std::string> cases[] = {
        {"99000000000159", form("lookup.not_found")},
        {"97000000000123", t("customerForm.lookup.inactive", {{"status", "BAIXADA"}})},
        {"11222333000181", form("lookup.already_customer")},
        {new_tax_id, form("lookup.filled")}};
    for (const float width : {1280.0f, 1024.0f, 800.0f, 360.0f}) {
      ui().resize({width, 740});
      for (const auto& [tax_id, notice] : cases) {
        ui().fill("taxId", tax_id);
        // What it found comes a moment after the click, and where there is room beside the number it moves no field
        // that the pointer may be on its way to; narrower, it is told whole all the same.
        const auto moved = moved_by([&] { ui().press(form("lookup.search")); });
        // From 1024 up the notice has room beside the number and may move nothing. At 800 and 360
        // it may push fields down, and only has to be told whole.
        if (width >= 1024) {
          EXPECT_THAT(moved, testing::IsEmpty()) << language << ", " << tax_id << " at " << width;
        }
        EXPECT_SHOWS(notice);
        EXPECT_THAT(ui().cut_texts(), testing::Not(testing::Contains(notice)))
            << language << ", " << tax_id << " at " << width;
      }
    }
  }
  EXPECT_NE(ui().find("companyName").value, "");

  office.fail("customers.lookupTaxId", 500);
  look_up(new_tax_id);
  EXPECT_SHOWS(form("lookup.unavailable"));
  // Changing the number withdraws the notice, which spoke of the number before.
  ui().fill("taxId", "457");
  EXPECT_NOT_SHOWS(form("lookup.unavailable"));
}

TEST_F(CustomerForm, ACityIsFoundWithoutAccentsAndGoesWithItsState) {
  open_form();
  ui().press(form("tabAddresses"));
  pick("stateLabel", "SP");
  ui().press(form("cityLabel"));
  // Small letters, no tilde and half a word must be enough to find the city.
  ui().fill("city-search", "sao pau");
  ui().press("São Paulo");
  EXPECT_SHOWS("São Paulo");

  // Another state empties the city, since the one chosen does not lie in it, and the placeholder
  // returns.
  pick("stateLabel", "RJ");
  EXPECT_NOT_SHOWS("São Paulo");
  EXPECT_SHOWS(form("cityPlaceholder"));
}

TEST_F(CustomerForm, EscapeClosesTheCitySearchAndNotTheFormUnderIt) {
  open_form();
  ui().press(form("tabAddresses"));
  pick("stateLabel", "SP");
  ui().press(form("cityLabel"));
  EXPECT_SHOWS("São Paulo");

  ui().key("Escape");
  EXPECT_NOT_SHOWS("São Paulo");
  // The placeholder belongs to the form, so seeing it shows that the form is still open and that
  // no city was chosen.
  EXPECT_SHOWS(form("cityPlaceholder"));
}

// Runs once with an untouched form and once after a failed save, because the errors it brings must
// not change where the focus goes on leaving.
TEST_F(CustomerForm, EscapeBackToTheListPutsTheFocusWhereTheListStarts) {
  // The list's search, where the page lands; coming back from the form, the focus must not drop to the window.
  const auto search = ui().focused();
  ASSERT_TRUE(search);
  for (const bool saved_first : {false, true}) {
    SCOPED_TRACE(saved_first);
    open_form();
    if (saved_first) save();
    ui().key("Escape");
    EXPECT_NOT_SHOWS(form("save"));
    ASSERT_TRUE(ui().focused());
    EXPECT_EQ(ui().focused()->name, search->name);
  }
}

TEST_F(CustomerForm, AsksBeforeWhatWasTypedIsLeftAndKeepsItOnStaying) {
  open_form();
  // Nothing was typed, so cancelling closes the form without a question.
  ui().press(t("common.cancel"));
  EXPECT_SHOWS(form("newCustomer"));

  open_form();
  ui().fill("email", "marta@example.com");
  // The ways out of a changed form: its own button, the title above it, the navigation, two
  // shortcuts, signing out, and Escape. They are run one after another on the same form, so each
  // also checks that staying left it whole.
  const std::function<void()> leaving[] = {
      [&] { ui().press(t("common.cancel")); },
      [&] { ui().press(t("customers.title")); },
      [&] { ui().press(t("nav.dashboard")); },
      [&] { ui().key("Ctrl+3"); },
      [&] { ui().key("Ctrl+N"); },
      [&] { ui().press(t("chrome.signOut")); },
      [&] {
        ui().press(form("tabAddresses"));
        pick("stateLabel", "SP");
        ui().press(form("cityLabel"));
        // The first Escape only closes the city search; it is the second that tries to leave the
        // form.
        ui().key("Escape");
        ui().key("Escape");
      },
  };
  for (std::size_t way = 0; way < std::size(leaving); ++way) {
    SCOPED_TRACE(way);
    leaving[way]();
    EXPECT_SHOWS(form("leaveTitle"));
    ui().press(form("leaveStay"));
    EXPECT_NOT_SHOWS(form("leaveTitle"));
    // The last way ends on the addresses tab, so the test turns back to the tab with the e-mail
    // field before reading it.
    ui().press(form("tabData"));
    EXPECT_EQ(ui().find("email").value, "marta@example.com");
  }

  // The first Escape brings the question and the second closes it, which counts as staying.
  ui().key("Escape");
  ui().key("Escape");
  EXPECT_NOT_SHOWS(form("leaveTitle"));
  EXPECT_EQ(ui().find("email").value, "marta@example.com");

  // Discarding carries on to where the press was leading, here the dashboard, and not just back to
  // the list.
  ui().press(t("nav.dashboard"));
  ui().press(form("leaveDiscard"));
  EXPECT_SHOWS(t("dashboard.compare.button"));
  ui().press(t("nav.customers"));
  EXPECT_SHOWS(form("newCustomer"));

  open_form();
  ui().fill("email", "marta@example.com");
  ui().press(t("chrome.signOut"));
  ui().press(form("leaveDiscard"));
  EXPECT_SHOWS(t("login.signIn"));
  // The user signed out: the office did not end the session.
  EXPECT_NOT_SHOWS(t("login.sessionEnded"));
}

TEST_F(CustomerForm, ClosingTheWindowAsksFirstAndEndsTheProgramOnLeaving) {
  open_form();
  ui().fill("email", "marta@example.com");
  ui().press(t("desktop.window.close"));
  EXPECT_SHOWS(form("leaveTitle"));
  // The program must still run while the question is open; it ends only after the data is given
  // up.
  EXPECT_FALSE(ui().ended());
  ui().press(form("leaveStay"));
  EXPECT_EQ(ui().find("email").value, "marta@example.com");

  ui().press(t("desktop.window.close"));
  ui().press(form("leaveDiscard"));
  EXPECT_TRUE(ui().ended());
}

TEST_F(CustomerForm, ANarrowWindowsSignOutLeavesTheDrawerForTheLeaveDialog) {
  ui().resize({360, 700});
  open_form();
  ui().fill("email", "marta@example.com");
  ui().press(t("chrome.openMenu"));
  ui().press(t("chrome.signOut"));
  EXPECT_SHOWS(form("leaveTitle"));
  // The reports link stands in the drawer, so its absence shows that the drawer has closed and
  // does not cover the question.
  EXPECT_NOT_SHOWS(t("nav.reports"));
}

TEST_F(CustomerForm, OptionsThatFailedToLoadCanBeAskedForAgain) {
  office.fail("customers.registrationOptions", 503);
  open_form();
  EXPECT_SHOWS(t("login.errors.offline"));
  // A failed request must not be told as an office without price tables. Those words come only
  // below, when an answer with empty lists has really arrived.
  EXPECT_NOT_SHOWS(form("noPriceTables"));

  office.answer("customers.registrationOptions", R"({"segments":[],"priceTables":[],"states":[]})");
  ui().press(t("globalError.retry"));
  EXPECT_NOT_SHOWS(t("login.errors.offline"));
  EXPECT_SHOWS(form("noPriceTables"));
}

TEST_F(CustomerForm, SavePressedTwiceSendsOneRegistration) {
  open_filled_form();
  // The push is held and settling is off, so that the second press falls while the first save is
  // on its way. The button then reads as saving, which is why it is looked up by other words.
  office.hold("orders.syncPush");
  ui().auto_settle = false;
  save();
  ui().press(form("saving"));
  // Waits until the push has arrived before letting the answer go; otherwise the release could
  // come too early to test anything.
  office.wait_for("orders.syncPush");
  office.release();
  ui().settle();

  EXPECT_EQ(office.received("orders.syncPush").size(), 1u);
  EXPECT_EQ(pushed(0)["payload"]["taxId"], new_tax_id);
  // The id made on this computer is sent both for the operation and within its payload, and the
  // two must agree.
  EXPECT_EQ(pushed(0)["payload"]["localProposedId"], pushed(0)["localId"]);
  EXPECT_SHOWS(form("created"));
  EXPECT_SHOWS("45.723.174/0001-10");
}

TEST_F(CustomerForm, ARegistrationSavedWhileASearchIsTypedIsAmongThoseInProgressOnceTheSearchIsEmptied) {
  for (const bool online : {true, false}) {
    search("campinas");
    open_filled_form();
    // The office goes down only after the form is filled, because the lookup and the options need
    // it.
    if (!online) office.go_down();
    save();
    // The search typed before the form was opened is still in its field and still narrows the
    // list, so the new registration is hidden until the field is emptied.
    EXPECT_EQ(ui().find("page-search").value, "campinas") << online;
    EXPECT_NOT_SHOWS("45.723.174/0001-10") << online;
    search("");
    EXPECT_SHOWS("45.723.174/0001-10") << online;
    office.come_back();
  }
}

TEST_F(CustomerForm, ARefusalOrAnEmptyAnswerKeepsTheDataAndTheResendHasANewId) {
  open_filled_form();
  office.refuse_next_push("segment_unavailable");
  save();
  EXPECT_SHOWS(t("customerProposals.refusal.segment_unavailable"));

  // An answer without a result for the operation is treated as a refusal by the server, and the
  // form stays open with its data.
  office.answer("orders.syncPush", R"({"results":[]})");
  save();
  EXPECT_SHOWS(t("customerProposals.refusal.server_error"));
  EXPECT_EQ(ui().find("contacts.0.name").value, "Marta");

  save();
  EXPECT_SHOWS(form("created"));
  // The pushes are the refused one, the one with the empty answer, and the accepted one, at 0, 1
  // and 2. The accepted one must not reuse the id of the refused one.
  EXPECT_NE(pushed(2)["localId"], pushed(0)["localId"]);
}

TEST_F(CustomerForm, WithoutTheServerItIsQueuedAndALaterRefusalIsToldInItsOwnWords) {
  open_filled_form();
  office.go_down();
  save();
  EXPECT_SHOWS(t("desktop.offline.queued"));
  // The form has closed although nothing was sent yet: being queued counts as saved.
  EXPECT_NOT_SHOWS(form("subtitle"));

  office.come_back();
  office.refuse_next_push("customer_already_exists");
  // Starting the program again sends what was queued, and only now does the office refuse it.
  start();
  EXPECT_SHOWS(t("customerProposals.refusal.customer_already_exists"));
}

TEST_F(CustomerForm, OneFormsLateAnswerNeitherClosesNorFillsTheNext) {
  for (const char* procedure : {"customers.lookupTaxId", "orders.syncPush"}) {
    SCOPED_TRACE(procedure);
    open_filled_form();
    // The filled form stands on the contacts tab, and the lookup's button is on this one.
    ui().press(form("tabData"));
    // The filling has already made a lookup. Without clearing the record, the wait below could be
    // met by that one.
    office.forget_received();
    office.hold(procedure);
    ui().auto_settle = false;
    ui().press(form(procedure == std::string_view("orders.syncPush") ? "save" : "lookup.search"));
    office.wait_for(procedure);
    ui().press(t("common.cancel"));
    ui().press(form("leaveDiscard"));
    // A second form is open before the first one's answer is let go, which is the order that could
    // mix them up.
    open_form();
    office.release();
    ui().settle();
    // Turned on again for the next round, whose helper counts on each step having settled.
    ui().auto_settle = true;
    // Finding the field shows that the late push did not close the new form, and its being empty
    // that the late lookup did not fill it.
    EXPECT_EQ(ui().find("companyName").value, "");
    ui().press(t("common.cancel"));
  }
}

}  // namespace
}  // namespace zr_test
