#include <functional>
#include <regex>
#include <set>

#include "flows/order_form_flow.h"
#include "support/full_disk.h"
#include "support/orders.h"
#include "support/refused_folder.h"
#include "support/store.h"
#include "zr_api/auth.h"
#include "zr_api/procedures.h"
#include "zr_base/random.h"
#include "zr_base/record.h"
#include "zr_core/dates.h"
#include "zr_core/order_money.h"
#include "zr_desktop/screens/shared/customers/texts.h"
#include "zr_offline/drafts/drafts.h"
#include "zr_store/outbox.h"
#include "zr_store/room.h"

namespace zr_test {
namespace {

using testing::HasSubstr;

/// Hands out the store's key only when it is let, as a slow credential store would.
class HeldKeys final : public zr_session::vault::MemoryVault {
 public:
  zr_session::vault::VaultResult<std::optional<std::string>> get(const std::string& name) override {
    if (name.starts_with("store-key.")) {
      std::unique_lock lock(mutex_);
      let_.wait_for(lock, 3s, [&] { return !held_; });
    }
    return MemoryVault::get(name);
  }
  void hold(bool held) {
    const std::lock_guard lock(mutex_);
    held_ = held;
    let_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable let_;
  bool held_ = false;
};

class OrderForm : public OrderFormFlow {
 protected:
  void SetUp() override { start_signed_in(); }

  zr_offline::Backend backend() { return {client_of(office), user_store()}; }

  /// As when the program ended after the server took the order in progress and before its answer came.
  std::string sent_by_an_earlier_run() {
    const auto kept = zr_offline::drafts::read_in_progress(backend());
    EXPECT_TRUE(kept);
    const std::string id = kept ? kept->id : "";
    // As the kept order has it: the server holds that very version.
    auto sent = order_of_mugs(id);
    if (kept) {
      namespace money = zr_core::order_money;
      sent.items.clear();
      for (const auto& line : kept->lines)
        sent.items.push_back({line.sankhya_product_code, static_cast<double>(line.quantity), line.unit_price,
                              line.discount, money::reais(money::line_total(line))});
      sent.subtotal = sent.total = money::reais(money::totals(kept->lines).total);
      if (!kept->notes.empty()) sent.notes = kept->notes;
      sent.kind = kept->kind;
      if (kept->branch) sent.branch = *kept->branch;
      if (kept->customer) sent.customer.sankhya_customer_code = kept->customer->code;
      if (kept->kind == zr_core::OrderKind::Sale && !kept->payment_type_code.empty())
        sent.payment_terms = {{kept->payment_type_code, "2024-06-10T00:00:00.000Z", sent.total}};
    }
    const std::vector<zr_api::PushOperation> earlier{
        {id, "create_order", zr_base::FreeJson(zr_base::to_json(sent)), "2024-05-10T12:00:00.000Z"}};
    const auto answer = zr_api::orders_sync_push(client_of(office), earlier);
    EXPECT_TRUE(answer && answer->results.at(0).status == "accepted");
    return id;
  }

  /// The order that an earlier run sent is offered back while the server is away, changed to five mugs and sent.
  std::string queue_a_change_to_a_kept_order() {
    reach_items();
    const std::string id = sent_by_an_earlier_run();
    office.go_down();
    start();
    ui().press(t("orders.recovery.continue"));
    ui().fill(control("quantity", mug), "5");
    send_from_items();
    EXPECT_TRUE(ui().shows(t("desktop.offline.queued")));
    return id;
  }

  /// An order queued while the office is away, and the program ended.
  void queue_an_order_and_stop() {
    office.go_down();
    start();
    reach_items();
    send_from_items();
    ASSERT_TRUE(ui().shows(t("desktop.offline.queued")));
    stop();
  }

  /// What a recovery text says before it names the customer.
  std::string words_before_customer(const std::string& key) {
    const auto text = t.plural(key, 2, {{"customer", "\x01"}, {"total", ""}});
    return text.substr(0, text.find('\x01'));
  }

  /// Ends the program, loses the outbox's page alone, as a damaged disk may, and starts it again: the orders' copies
  /// among the kept values stay whole.
  void restart_with_the_outbox_page_lost() {
    const auto file = user_store()->database.path();
    const auto outbox_page = std::stoull(
        column(user_store()->database, "select rootpage from sqlite_master where name = 'local_outbox'")[0]);
    stop();
    auto bytes = read_file(file);
    for (std::size_t at = (outbox_page - 1) * 4096 + 1000, i = 0; i < 64; ++i) bytes[at + i] ^= 0x5a;
    write_file(file, bytes);
    start();
  }

  /// The server still holds the first three mugs; the change to five is the one draft, under an id of its own.
  void expect_the_change_apart_from(const std::string& id) {
    EXPECT_EQ(only_order()["items"][0]["quantity"], 3);
    const auto drafts = zr_offline::drafts::list_drafts(backend());
    ASSERT_THAT(drafts, testing::SizeIs(1));
    EXPECT_NE(drafts[0].id, id);
    EXPECT_EQ(drafts[0].lines.at(0).quantity, 5);
  }
};

TEST_F(OrderForm, SendsASaleWithItsDiscountsAndTerms) {
  reach_items();
  ui().fill("order-notes", " Entregar cedo ");
  next();
  // The notes stand alone under the totals, trimmed, without a caption.
  EXPECT_SHOWS("\nEntregar cedo\n");
  EXPECT_NOT_SHOWS(t("orders.detail.notes"));
  EXPECT_SHOWS("\n" + t("orders.review.discounts") + " (");
  ui().press(t("orders.review.hold"));
  ui().press(t("orders.review.copy"));
  ui().fill("copy-email", "compras@loja\n");
  EXPECT_TRUE(ui().shows(t("orders.review.copyInvalid")));
  EXPECT_TRUE(office.orders().empty());
  ui().fill("copy-email", " Compras@Loja.com \n");

  const auto order = only_order();
  EXPECT_EQ(order["items"][0]["lineTotal"], 30);
  EXPECT_DOUBLE_EQ(order["items"][1]["lineTotal"], 22.95);
  EXPECT_DOUBLE_EQ(order["total"], 52.95);
  EXPECT_EQ(order["paymentTerms"][0]["paymentTypeCode"], seeded::payment_without_minimum);
  EXPECT_EQ(order["paymentTerms"][0]["amount"], order["total"]);
  EXPECT_EQ(order["notes"], "Entregar cedo");
  EXPECT_EQ(order["hold"], true);
  EXPECT_EQ(order["customerCopyEmail"], "compras@loja.com");
  EXPECT_FALSE(form_is_open());
  // The page of the sent order opens, and says where it stands: no toast says it again.
  EXPECT_FALSE(ui().shows(t("orders.form.sent")));
  EXPECT_FALSE(ui().shows(t("desktop.offline.queued")));

  start();
  EXPECT_FALSE(ui().shows(t("orders.recovery.title")));
}

TEST_F(OrderForm, SaysWhatThePickerCountsAndWhyAProductIsNotOffered) {
  // The customers page counts every customer; the picker only those that may buy, and the one inactive is not there.
  ui().key("Ctrl+2");
  // A count of two shows what follows the figure.
  const auto figure_before = [&](const std::string& shown_for_two) {
    std::smatch found;
    const std::string screen = ui().screen_text();
    const std::regex line("\\n(\\d+)" + shown_for_two.substr(1) + "\\n");
    return std::regex_search(screen, found, line) ? std::stoi(found[1]) : -1;
  };
  const int all = figure_before(t.plural("customers.count", 2));
  ui().key("Ctrl+N");
  const int active = figure_before(t.plural("orders.form.steps.customersFound", 2, {{"formatted", "2"}}));
  EXPECT_GT(all, 1);
  EXPECT_EQ(active, all - 1);
  EXPECT_NE(t.plural("orders.form.steps.customersFound", active, {{"formatted", std::to_string(active)}}),
            t.plural("customers.count", active));

  search("1001");
  ui().press("Empório São José");
  choose_payment(cash);
  next();
  // In the catalogue, but with no stock at the branch.
  search("2005");
  EXPECT_SHOWS(t("products.filters.empty"));
}

TEST_F(OrderForm, ItsActionsShowTheirWordsAndWrapInAPhonesWidth) {
  ui().resize({360, 740});
  begin_order();
  std::set<float> rows;
  for (const std::string& action :
       {t("orders.export.format.pdf"), t("orders.export.format.xlsx"), t("orders.email.menuItem"),
        t("orders.sheet.import"), t("orders.sheet.download"), t("calculator.title")}) {
    const zr_gui::Rect place = ui().find(action).rect;
    EXPECT_SHOWS("\n" + action + "\n");
    EXPECT_LE(place.right(), 360) << action;
    rows.insert(place.y);
  }
  EXPECT_GT(rows.size(), 1u);
  EXPECT_THAT(ui().cut_texts(), testing::IsEmpty());
}

TEST_F(OrderForm, ItsTitleStandsBesideItsActionsOnlyWhereItStillReadsOnOneLine) {
  begin_order();
  // The six actions take some 920 of the content's width: beside them in less room the title read a letter to a line.
  for (const auto& [width, beside] : {std::pair{1100.0f, false}, {1280.0f, false}, {1600.0f, true}}) {
    ui().resize({width, 820});
    const auto title = ui().find(t("orders.form.title")).rect;
    const auto action = ui().find(t("orders.export.format.pdf")).rect;
    EXPECT_LT(title.height, 2 * 30) << width;
    EXPECT_EQ(action.y < title.y + title.height, beside) << width;
  }
}

TEST_F(OrderForm, SendsABonusWithoutDiscountsOrTerms) {
  reach_items();
  go_to("terms");
  ui().press(t("orders.kind.bonus"));
  go_to("items");
  send_from_items();

  const auto order = only_order();
  EXPECT_EQ(order["kind"], "bonus");
  EXPECT_EQ(order["items"][1]["discount"], 0);
  EXPECT_EQ(order["total"], 55.5);
  EXPECT_TRUE(order["paymentTerms"].empty());
}

TEST_F(OrderForm, ShowsTotalsThatAddUpToTheCent) {
  // 25.50 less 7 % is 23.715: the total shows 23,72, so the discount shows 1,78 and not the 1,785 rounded apart.
  reach_products();
  take(plate, "1");
  next();
  ui().fill(control("discount", plate), "7");
  next();
  const auto shown = [&](double amount) { return zr_core::format::format_money(amount); };
  EXPECT_SHOWS(t("orders.form.subtotal") + "\n" + shown(25.5));
  EXPECT_SHOWS("− " + shown(1.78));
  EXPECT_SHOWS(t("orders.form.total") + "\n" + shown(23.72));

  // The office keeps cents: it is sent the total in cents that the review shows.
  ui().press("order-confirm");
  EXPECT_DOUBLE_EQ(only_order()["total"], 23.72);
  EXPECT_DOUBLE_EQ(only_order()["items"][0]["lineTotal"], 23.715);
}

TEST_F(OrderForm, SumsUpOnlyWhatHasBeenChosenAndTellsTheMinimumAboveTheButtons) {
  const auto money = [](double amount) { return zr_core::format::format_money(amount); };
  begin_order();
  EXPECT_NOT_SHOWS(t("orders.form.paymentType") + "\n—");
  EXPECT_NOT_SHOWS(t("orders.form.minimumOrder"));

  // Cash has no minimum.
  choose_payment(cash);
  next();
  take(vase, "2");
  EXPECT_SHOWS(t("orders.form.paymentType") + "\n" + cash);
  EXPECT_SHOWS(t("orders.form.subtotal") + "\n" + money(100) + "\n" + t("orders.form.total") + "\n" + money(100));
  EXPECT_NOT_SHOWS(t("orders.form.minimumOrder"));

  // The review sums before the discounts, and takes them off under a label of its own.
  next();
  ui().fill(control("discount", vase), "10");
  next();
  // Each row read by keys with its label, before its two texts.
  const std::string subtotal = t("orders.form.subtotal"),
                    discounts = t("orders.review.discountsPercent", {{"percent", "10"}});
  EXPECT_SHOWS(subtotal + ": " + money(100) + "\n" + subtotal + "\n" + money(100) + "\n" + discounts + ": − " +
               money(10) + "\n" + discounts + "\n− " + money(10));

  go_to("terms");
  choose_payment(from_150);
  const auto missing = ui().find(t("orders.form.stillMissing"));
  const auto why =
      ui().find(t("orders.form.belowMinimum", {{"type", from_150}, {"minimum", money(150)}, {"missing", money(60)}}));
  EXPECT_LT(ui().find(t("orders.form.minimumOrder")).rect.bottom(), missing.rect.y);
  EXPECT_LT(missing.rect.bottom(), why.rect.y);
  EXPECT_LE(why.rect.bottom(), ui().find("order-next").rect.y);
  EXPECT_LE(why.rect.bottom(), ui().find(t("orders.form.steps.back")).rect.y);
}

TEST_F(OrderForm, KeepsAnOrderBelowTheMinimumFromTheReview) {
  reach_products(from_150);
  take(vase, "2");
  next();
  ui().fill(control("discount", vase), "10");
  EXPECT_TRUE(shows_money(60));
  EXPECT_FALSE(ui().find("order-next").enabled);
  go_to("review");
  EXPECT_FALSE(ui().shows(t("orders.review.options")));

  // 149.997 is the minimum to the cent.
  ui().press(control("more", vase));
  ui().fill(control("discount", vase), "0,002");
  EXPECT_FALSE(ui().shows(t("orders.form.stillMissing")));
  ASSERT_TRUE(ui().find("order-next").enabled);
  send_from_items();
  const auto due = zr_core::dates::date_iso(zr_core::dates::add_days(zr_core::dates::today(), 28));
  EXPECT_EQ(only_order()["paymentTerms"][0]["dueDate"], due + "T00:00:00.000Z");
}

TEST_F(OrderForm, ReadsADiscountAsTypedAndForgetsItWithItsLine) {
  reach_products();
  take(vase, "2");
  next();
  for (const auto& [typed, total] :
       {std::pair{"12,5", 87.5}, {" 7.5 ", 92.5}, {"150", 0.0}, {"-5", 100.0}, {"inf", 100.0}, {"10", 90.0}}) {
    ui().fill(control("discount", vase), typed);
    EXPECT_TRUE(shows_money(total)) << typed;
  }

  go_to("products");
  ui().press(control("fewer", vase));
  ui().press(control("fewer", vase));
  ui().press(control("more", vase));
  next();
  EXPECT_EQ(ui().find(control("discount", vase)).value, "");
}

// Beside its fields only where the step leaves the product's name its room: at 768 px the summary stands under the
// step, and at 1280 px beside it, and either leaves the step too narrow for both.
TEST_F(OrderForm, AnItemsLineCutsNeitherItsNameNorItsFieldsAtAnyWidth) {
  reach_items();
  for (const float width : {360.0f, 767.0f, 768.0f, 1024.0f, 1280.0f, 1920.0f}) {
    ui().resize({width, 900});
    EXPECT_THAT(ui().cut_texts(), testing::IsEmpty()) << width;
    const zr_gui::Rect remove = ui().find(control("remove", plate)).rect;
    EXPECT_LE(remove.right(), width) << width;
  }
}

TEST_F(OrderForm, KeepsALineWhoseQuantityIsRetypedAndRemovesItOnlyWhenLeftEmpty) {
  reach_items();
  ui().fill(control("quantity", plate), "");
  EXPECT_EQ(quantity_of(plate), "");
  ui().type("4");
  EXPECT_EQ(quantity_of(plate), "4");
  EXPECT_EQ(ui().find(control("discount", plate)).value, "10");
  EXPECT_TRUE(shows_money(4 * 25.50 * 0.9));

  ui().fill(control("quantity", plate), "0");
  ui().key("Tab");
  EXPECT_TRUE(ui().find_all(control("discount", plate)).empty());
  EXPECT_EQ(quantity_of(mug), "3");
}

TEST_F(OrderForm, ALineWhoseFieldIsEmptiedIsCountedNowhereAndCannotBeTakenOn) {
  reach_products();
  take(plate, "2");
  const std::string items = t("orders.form.items", {{"count", 1}});
  EXPECT_SHOWS(items + "\n" + t.plural("orders.form.units", 2, {{"formatted", 2}}));
  EXPECT_TRUE(ui().find("order-next").enabled);

  ui().fill(control("quantity", plate), "");
  EXPECT_SHOWS(t("orders.form.items", {{"count", 0}}) + "\n" + t.plural("orders.form.units", 0, {{"formatted", 0}}));
  EXPECT_FALSE(ui().find("order-next").enabled);
  ui().type("3");
  EXPECT_SHOWS(items + "\n" + t.plural("orders.form.units", 3, {{"formatted", 3}}));
  EXPECT_TRUE(ui().find("order-next").enabled);

  // Nor does the list of the lines count it, on the step where it is emptied.
  ui().press("order-next");
  ui().fill(control("quantity", plate), "");
  EXPECT_NOT_SHOWS(items);
  EXPECT_FALSE(ui().find("order-next").enabled);
}

TEST_F(OrderForm, TakesTheWholeUnitsOfATypedQuantityAndSaysThatQuantitiesAreWhole) {
  reach_items();
  const auto units = [&](int count) { return t.plural("orders.form.units", count, {{"formatted", count}}); };
  const auto after_discounts = [&](double amount) {
    return t("orders.form.subtotal") + "\n" + zr_core::format::format_money(amount);
  };
  for (const auto& [typed, kept] : {std::pair{"3,5", 3}, {"1.5", 1}, {"1,25", 1}, {"2", 2}}) {
    ui().fill(control("quantity", plate), typed);
    ui().key("Tab");
    EXPECT_EQ(quantity_of(plate), std::to_string(kept)) << typed;
    EXPECT_EQ(ui().shows(t("orders.form.wholeUnits")), kept != 2) << typed;
    EXPECT_SHOWS(after_discounts(30 + kept * 25.5 * 0.9));
    EXPECT_SHOWS(units(3 + kept));
  }

  // Pasted whole, as one change of the field.
  ui().fill("order-notes", "4,5");
  ui().key("Ctrl+A");
  ui().key("Ctrl+C");
  ui().press(control("quantity", plate));
  ui().key("Ctrl+A");
  ui().key("Ctrl+V");
  ui().key("Tab");
  EXPECT_EQ(quantity_of(plate), "4");
  EXPECT_TRUE(ui().shows(t("orders.form.wholeUnits")));

  // An emptied field counts nothing until a number comes.
  ui().fill(control("quantity", plate), "");
  EXPECT_SHOWS(after_discounts(30));
  EXPECT_SHOWS(units(3));
  ui().type("2");
  EXPECT_SHOWS(after_discounts(30 + 2 * 25.5 * 0.9));
  EXPECT_FALSE(ui().shows(t("orders.form.wholeUnits")));
}

TEST_F(OrderForm, ReadsATypedThousandAsItsUsersLanguageGroupsItAndSendsIt) {
  office.change_product({.code = plate, .stock = {{"SADIK", 2e6}, {"WMB", 2e6}, {"TWB", 2e6}}});
  struct Typed {
    const char* text;
    int kept;
  };
  const std::pair<const char*, std::vector<Typed>> languages[] = {
      {"pt-BR", {{"3,5", 3}, {"1.5", 1}, {"12.500", 12500}, {"1.000.000", 1000000}, {"1.000", 1000}}},
      {"en", {{"2.5", 2}, {"1,25", 1}, {"1,000,000", 1000000}, {"1,000", 1000}}},
      {"es", {{"1,25", 1}, {"12.500", 12500}, {"1.000", 1000}}},
  };
  std::size_t sent = 0;
  for (const auto& [language, typings] : languages) {
    prefer([&](auto& preferences) { preferences.language = language; });
    start();
    reach_items();
    for (const auto& [typed, kept] : typings) {
      ui().fill(control("quantity", plate), typed);
      EXPECT_EQ(quantity_of(plate), typed) << "The field keeps what was typed while it is typed in";
      ui().key("Tab");
      EXPECT_EQ(quantity_of(plate), std::to_string(kept)) << language << " " << typed;
      EXPECT_EQ(ui().shows(t("orders.form.wholeUnits")), kept < 10) << language << " " << typed;
      EXPECT_TRUE(shows_money(30 + kept * 25.5 * 0.9)) << language << " " << typed;
    }
    send_from_items();
    const auto orders = office.orders();
    ASSERT_EQ(orders.size(), ++sent) << language;
    EXPECT_EQ((*orders.back().payload)["items"][1]["quantity"], 1000) << language;
  }
}

TEST_F(OrderForm, GivesAKeptDiscountBackWithAFullStopInEveryLanguage) {
  reach_items();
  ui().fill(control("discount", plate), "7,5");
  start();
  ui().press(t("orders.recovery.continue"));
  EXPECT_EQ(ui().find(control("discount", plate)).value, "7.5");
  EXPECT_SHOWS(t("orders.form.subtotal") + "\n" + zr_core::format::format_money(30 + 23.59));
}

TEST_F(OrderForm, TakesAWholeOrderOfflineAndSendsItOnceLater) {
  office.go_down();
  start();
  reach_items();
  send_from_items();
  EXPECT_TRUE(ui().shows(t("desktop.offline.queued")));
  EXPECT_FALSE(ui().shows(t("orders.form.sent")));
  // Its row is not taken for one of those that wait at the office.
  ui().key("Ctrl+4");
  EXPECT_TRUE(ui().shows(t("orders.savedHere")));

  start();
  EXPECT_FALSE(ui().shows(t("orders.recovery.title")));
  office.come_back();
  ui().advance(10min);
  start();
  EXPECT_DOUBLE_EQ(only_order()["total"], 52.95);
}

TEST_F(OrderForm, NamesAQueuedOrdersCustomerByTheTradeName) {
  office.go_down();
  start();
  reach_items();
  send_from_items();
  ASSERT_TRUE(ui().shows(t("desktop.offline.queued")));
  ui().key("Ctrl+4");
  EXPECT_TRUE(shows_money(52.95));
  EXPECT_SHOWS("Empório São José");
  EXPECT_NOT_SHOWS("José da Silva Presentes Ltda");
}

TEST_F(OrderForm, AQueuedOrderGoesAsSoonAsTheServerIsBackAndTheBannerWithIt) {
  const auto waiting = t.plural("desktop.offline.waiting", 1);
  // Once when a call answers again, once with nothing pressed at all.
  for (const bool navigates : {true, false}) {
    office.reset();
    start();
    // Answered after the first pass, these start one when the order is queued, which finds the server away.
    ui().key("F5");
    office.go_down();
    reach_items();
    send_from_items();
    ASSERT_TRUE(ui().shows(waiting));

    office.come_back();
    if (navigates) ui().key("Ctrl+4");
    ui().advance(navigates ? 0s : 12s);
    EXPECT_THAT(office.orders(), testing::SizeIs(1)) << navigates;
    EXPECT_FALSE(ui().shows(waiting)) << navigates;
  }
}

TEST_F(OrderForm, AQueuedOrderIsNotPushedAtEveryAnswerWhileOnlyThePushFails) {
  office.fault("orders.syncPush", {.status = 503}, always);
  reach_items();
  send_from_items();
  ASSERT_TRUE(ui().shows(t("desktop.offline.queued")));
  const auto pushes = [&] { return office.received("orders.syncPush").size(); };
  // The sending, and the pass that the next answer starts at once.
  EXPECT_EQ(pushes(), 2u);

  ui().key("Ctrl+4");
  for (int refreshed = 0; refreshed < 6; ++refreshed) {
    ui().key("F5");
    ui().advance(1s);
  }
  // The first answer after a pass that delivered nothing still starts one.
  EXPECT_EQ(pushes(), 3u) << "no pass for each answered call";
  // Meanwhile, a pass looks for the server every 10 seconds.
  ui().advance(25s);
  const auto looked = pushes();
  EXPECT_GE(looked, 2u + 2);
  ui().key("F5");
  ui().advance(0s);
  EXPECT_EQ(pushes(), looked + 1) << "a pass for the first answer half a minute later";

  office.heal();
  ui().advance(10s);
  EXPECT_DOUBLE_EQ(only_order()["total"], 52.95);
  EXPECT_FALSE(ui().shows(t.plural("desktop.offline.waiting", 1)));
}

class OrderFormOnAFullDisk : public OrderFormFlow {
 protected:
  /// Before the store opens, so that its files take the disk's way.
  FullDisk disk;

  void SetUp() override { start_signed_in(); }

  /// What the store holds on disk under a kept value's key, as a program killed now would leave it.
  std::vector<std::string> on_disk(const std::string& query) { return column(user_store()->database, query); }

  /// Real time, as the store's writer tries again on its own.
  static bool within(std::chrono::seconds limit, const std::function<bool()>& done) {
    for (const auto until = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < until;)
      if (done())
        return true;
      else
        std::this_thread::sleep_for(100ms);
    return false;
  }
  bool written_within(std::chrono::seconds limit, const std::string& query) {
    return within(limit, [&] { return !on_disk(query).empty(); });
  }

  /// A folder, with something in it, where the program would write a file of its own beside the store: as a disk with
  /// no room left, it takes nothing there, however often asked.
  static void refuse(const std::filesystem::path& file) {
    std::filesystem::remove(file);
    std::filesystem::create_directories(file / "taken");
  }

  /// A kill: the store's folder as it is now, whatever a closing window would still write. Then the next start.
  void kill_and_start(const std::function<void(const std::filesystem::path&)>& meanwhile = {}) {
    const auto folder = user_store()->database.path().parent_path();
    // Into a folder not yet there: copying a folder's files over one that is there fails on Windows.
    const TempDir killed;
    const auto copy = killed.path() / "stores";
    std::filesystem::copy(folder, copy, std::filesystem::copy_options::recursive);
    stop();
    std::filesystem::remove_all(folder);
    std::filesystem::copy(copy, folder, std::filesystem::copy_options::recursive);
    if (meanwhile) meanwhile(folder);
    start();
  }

  /// The mug raised from 3 to 4 units where the disk takes neither the change nor a copy of it, the room beside the
  /// store spent.
  void change_that_the_disk_refuses() {
    store_ = user_store()->database.path();
    office.go_down();
    reach_items();
    ASSERT_TRUE(written_within(10s,
                               "select 1 from local_kv where key = 'desktop.order-in-progress' and value like "
                               "'%\"quantity\":3%'"));
    refuse(beside(".room"));
    refuse(beside(".kept.partial"));
    disk.fill();
    ui().fill(control("quantity", mug), "4");
    // The store's writer has tried it, and noted beside the store that it was refused: a kill before that leaves a
    // store that lacks the change and knows nothing of it.
    ASSERT_TRUE(within(10s, [&] { return zr_store::room::is_marked_unwritten(store_); }));
  }

  /// Space comes back by the next start, all but the room, which the disk still refuses.
  void kill_and_start_with_room_again() {
    kill_and_start([&](const std::filesystem::path&) {
      disk.empty();
      std::filesystem::remove_all(beside(".kept.partial"));
    });
  }

 private:
  std::filesystem::path beside(std::string_view suffix) const { return std::filesystem::path(store_) += suffix; }

  std::filesystem::path store_;
};

TEST_F(OrderFormOnAFullDisk, NeverSaysThatNothingWasLostOfChangesThatNoCopyHeldAndSaysEarlyThatTheDiskIsNearlyFull) {
  const auto closing_words = [&](const std::string& key) {
    const auto text = t.plural(key, 2, {{"customer", ""}, {"total", "\x01"}});
    return text.substr(text.find('\x01') + 1);
  };
  change_that_the_disk_refuses();
  send_from_items();
  ASSERT_TRUE(ui().shows(t("desktop.disk.orderFull"))) << ui().screen_text();
  kill_and_start_with_room_again();
  ASSERT_TRUE(ui().shows(t("orders.recovery.title"))) << ui().screen_text();
  EXPECT_TRUE(ui().shows(closing_words("orders.recovery.unsure"))) << ui().screen_text();
  EXPECT_FALSE(ui().shows(closing_words("orders.recovery.description")));
  EXPECT_TRUE(ui().shows(t("desktop.disk.nearlyFull"))) << "before an order is at stake";
  // The kept version lacks the change, as said.
  ui().press(t("orders.recovery.continue"));
  EXPECT_EQ(quantity_of(mug), "3");

  // Written again, it is whole once more.
  ui().fill(control("quantity", mug), "5");
  ui().advance(1s);
  ASSERT_TRUE(written_within(10s,
                             "select 1 from local_kv where key = 'desktop.order-in-progress' and value like "
                             "'%\"quantity\":5%'"));
  kill_and_start();
  ASSERT_TRUE(ui().shows(t("orders.recovery.title"))) << ui().screen_text();
  EXPECT_TRUE(ui().shows(closing_words("orders.recovery.description")));
  ui().press(t("orders.recovery.continue"));
  EXPECT_EQ(quantity_of(mug), "5");
}

// The disk's warning stays until it is closed, in a room of its own under the page: what the review says of the
// refusal, and its buttons, stay in sight and can be pressed.
TEST_F(OrderFormOnAFullDisk, NoToastHidesWhatTheReviewSaysOrOffers) {
  change_that_the_disk_refuses();
  kill_and_start_with_room_again();
  ASSERT_TRUE(ui().shows(t("desktop.disk.nearlyFull"))) << ui().screen_text();
  ui().press(t("orders.recovery.continue"));
  while (ui().find_all("order-confirm").empty()) next();
  for (const float width : {360.0f, 1280.0f}) {
    ui().resize({width, 820});
    // At the foot of the page, where the buttons come last.
    ui().wheel(zr_gui::Point{width / 2, 400}, 20000);
    const zr_gui::Rect toast = ui().find("lasting-toast").rect;
    for (const auto& target : {t("orders.review.back"), t("orders.review.confirm")}) {
      const zr_gui::Rect place = ui().find(target).rect;
      EXPECT_LE(place.bottom(), 820) << target << " at " << width << " is out of sight";
      EXPECT_TRUE(place.within(toast).empty()) << target << " at " << width << " lies under the toast";
    }
  }
}

// Offered again with changes that the disk refused, and left once more: the user left it, and it may still lack them.
TEST_F(OrderFormOnAFullDisk, AnOrderLeftWithChangesTheDiskRefusedIsOfferedAsLeftAndAsMayBeLackingThem) {
  change_that_the_disk_refuses();
  kill_and_start_with_room_again();
  ASSERT_TRUE(ui().shows(t("orders.recovery.title"))) << ui().screen_text();
  const auto unsure = t.plural("orders.recovery.unsure", 2, {{"customer", ""}, {"total", "\x01"}});
  EXPECT_TRUE(ui().shows(unsure.substr(unsure.find('\x01') + 1))) << ui().screen_text();

  // The user closes the window over the offer.
  ui().request_close();
  ASSERT_TRUE(ui().ended());
  start();
  ASSERT_TRUE(ui().shows(t("orders.recovery.title"))) << ui().screen_text();
  const auto text = t.plural("orders.recovery.leftUnsure", 2, {{"customer", "\x01"}, {"total", "\x02"}});
  const auto before_customer = text.substr(0, text.find('\x01')), after_total = text.substr(text.find('\x02') + 1);
  EXPECT_TRUE(ui().shows(before_customer)) << ui().screen_text();
  EXPECT_TRUE(ui().shows(after_total)) << ui().screen_text();
  ui().press(t("orders.recovery.continue"));
  EXPECT_EQ(quantity_of(mug), "3");
}

TEST_F(OrderFormOnAFullDisk, TellsAnOrderOrDraftThatCouldNotBeSavedAndKeepsItUntilThereIsRoom) {
  const std::string kept_order = "select value from local_kv where key = 'desktop.order-in-progress'";
  office.go_down();
  disk.fill();
  reach_items();
  ui().press("back");
  ui().press(t("orders.saveDraft"));
  EXPECT_TRUE(ui().shows(t("desktop.disk.draftFull")));
  EXPECT_EQ(quantity_of(mug), "3");

  send_from_items();
  expect_told_above_confirm(t("desktop.disk.orderFull"));
  EXPECT_FALSE(ui().shows(t("login.errors.offline")));
  EXPECT_FALSE(ui().shows(t("desktop.offline.queued")));
  EXPECT_TRUE(shows_money(52.95));
  EXPECT_THAT(on_disk("select id from local_outbox"), testing::IsEmpty());
  EXPECT_THAT(on_disk(kept_order), testing::IsEmpty());

  // Once there is room, the order in progress reaches the disk with nothing pressed: a program killed then offers it.
  disk.empty();
  ASSERT_TRUE(written_within(10s, kept_order));
  EXPECT_THAT(on_disk(kept_order).at(0), HasSubstr("\"quantity\":3"));

  ui().press("order-confirm");
  EXPECT_TRUE(ui().shows(t("desktop.offline.queued")));
  office.come_back();
  ui().advance(10min);
  EXPECT_DOUBLE_EQ(only_order()["total"], 52.95);
}

TEST_F(OrderFormOnAFullDisk, OffersTheOrderBackAfterAKillWhileTheDiskIsStillFull) {
  office.go_down();
  disk.fill();
  reach_items();
  send_from_items();
  ASSERT_TRUE(ui().shows(t("desktop.disk.orderFull"))) << ui().screen_text();
  const auto folder = user_store()->database.path().parent_path();
  const auto files_in = [](const std::filesystem::path& at) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(at)) found.push_back(entry.path());
    return found;
  };
  // The store has no room for the order in progress: a copy beside the store, if any, is what a kill leaves of it.
  const auto copy_written = [&] {
    return std::ranges::any_of(files_in(folder), [](const auto& file) { return file.extension() == ".kept"; });
  };
  for (const auto until = std::chrono::steady_clock::now() + 10s;
       !copy_written() && std::chrono::steady_clock::now() < until;)
    std::this_thread::sleep_for(100ms);
  for (const auto& file : files_in(folder)) {
    if (file.extension() == ".kept") {
      EXPECT_THAT(read_file(file), Not(HasSubstr("quantity"))) << "as protected as the store";
    }
  }

  // A kill: the folder as it is now, whatever a closing window would still write.
  TempDir killed;
  for (const auto& file : files_in(folder)) std::filesystem::copy_file(file, killed.path() / file.filename());
  stop();
  std::filesystem::remove_all(folder);
  std::filesystem::copy(killed.path(), folder);

  start();
  ASSERT_TRUE(ui().shows(t("orders.recovery.title"))) << ui().screen_text();
  ui().press(t("orders.recovery.continue"));
  EXPECT_EQ(quantity_of(mug), "3");

  disk.empty();
  office.forget_received();
  office.come_back();
  send_from_items();
  ui().advance(10min);
  EXPECT_DOUBLE_EQ(only_order()["total"], 52.95);
  EXPECT_EQ(office.received("orders.syncPush").size(), 1u) << "sent once";
  // Once the store took it, the copy is gone and the room is kept again.
  EXPECT_FALSE(copy_written());
  EXPECT_TRUE(std::ranges::any_of(files_in(folder), [](const auto& file) { return file.extension() == ".room"; }));
}

TEST_F(OrderFormOnAFullDisk, LeavesNoDraftOfAnOrderThatWentAfterTheDiskRefusedItsDraft) {
  office.go_down();
  reach_items();
  // The disk fills after the order in progress was written: the draft is the first write that it refuses.
  ui().advance(1s);
  disk.fill();
  ui().press("back");
  ui().press(t("orders.saveDraft"));
  EXPECT_TRUE(ui().shows(t("desktop.disk.draftFull")));

  disk.empty();
  send_from_items();
  EXPECT_TRUE(ui().shows(t("desktop.offline.queued")));
  office.come_back();
  ui().advance(10min);
  EXPECT_DOUBLE_EQ(only_order()["total"], 52.95);
  // What the draft held went as the order: kept, it would be offered as an order still to send.
  EXPECT_THAT(zr_offline::drafts::list_drafts({client_of(office), user_store()}), testing::IsEmpty());
  EXPECT_THAT(on_disk("select value from local_kv where key = 'desktop.order-drafts'"),
              testing::Each(testing::Not(HasSubstr("\"quantity\":3"))));
}

TEST_F(OrderForm, AQueuedOrderOutlivesADamagedStoreWhichIsSetAsideAndSaidSo) {
  office.go_down();
  start();
  reach_items();
  send_from_items();
  ASSERT_TRUE(ui().shows(t("desktop.offline.queued")));
  const auto [file, last_page] = must(user_store()->database.run([](zr_store::Connection& connection) {
    return connection.integer("PRAGMA page_count").map([&](std::int64_t pages) {
      return std::pair{connection.path(), pages};
    });
  }));
  stop();

  // As bit rot leaves it with the program closed: a page far from the outbox's.
  auto bytes = read_file(file);
  for (std::size_t at = (last_page - 1) * 4096 + 1000, i = 0; i < 64; ++i) bytes[at + i] ^= 0x5a;
  write_file(file, bytes);
  start();
  EXPECT_TRUE(ui().shows(t("desktop.store.damaged"))) << ui().screen_text();
  EXPECT_FALSE(ui().shows(t("desktop.store.lostUnknown")));
  const auto beside = std::ranges::count_if(
      std::filesystem::directory_iterator(file.parent_path()),
      [](const auto& entry) { return entry.path().filename().string().find(".damaged-") != std::string::npos; });
  EXPECT_GE(beside, 1);

  office.come_back();
  ui().advance(10min);
  EXPECT_DOUBLE_EQ(only_order()["total"], 52.95);
  // Such news stays until it is read, past a passing toast's time and the news of the order sent.
  EXPECT_TRUE(ui().shows(t("desktop.store.damaged"))) << ui().screen_text();
  // A screen reader says it whole, as the news it is.
  EXPECT_THAT(ui().find_all(t("desktop.store.damaged")),
              testing::Contains(testing::Field(&zr_gui::testing::Seen::role, zr_gui::Role::Alert)));
  ui().press("lasting-toast-close");
  EXPECT_FALSE(ui().shows(t("desktop.store.damaged")));
}

TEST_F(OrderForm, AQueuedOrderOnALostPageOfTheOutboxComesBackAsADraftNamingItsCustomer) {
  office.go_down();
  start();
  reach_items();
  send_from_items();
  ASSERT_TRUE(ui().shows(t("desktop.offline.queued")));
  const auto copies = column(user_store()->database, "select value from local_kv where key like 'outbox.draft.%'");
  ASSERT_THAT(copies, testing::SizeIs(1));
  const auto queued = must(zr_base::from_json_text<zr_api::Draft>(copies[0]));
  restart_with_the_outbox_page_lost();
  const auto& customer = zr_desktop::screens::customers::display_name(*queued.customer);
  EXPECT_TRUE(ui().shows(t.plural("desktop.store.redrafted", 1, {{"customers", customer}}))) << ui().screen_text();
  EXPECT_FALSE(ui().shows(t.plural("desktop.store.lost", 1)));
  const auto drafts = zr_offline::drafts::list_drafts(backend());
  ASSERT_THAT(drafts, testing::SizeIs(1));
  EXPECT_EQ(drafts[0].lines, queued.lines);
  EXPECT_EQ(drafts[0].customer, queued.customer);
  // Under the id that the office may hold it by, and never sent unasked: the user confirms it first.
  EXPECT_EQ(drafts[0].id, queued.id);
  office.come_back();
  ui().advance(10min);
  EXPECT_THAT(office.orders(), testing::IsEmpty());
  EXPECT_THAT(zr_offline::drafts::list_drafts(backend()), testing::SizeIs(1));
}

TEST_F(OrderForm, AQueuedOrderBackFromALostPageOfTheOutboxIsLookedUpAtTheOfficeBeforeItGoesAgain) {
  struct Case {
    const char* name;
    /// Whether the office took the order before the page was lost, its answer lost on the way.
    bool taken;
  };
  for (const auto& [name, taken] : {Case{"never reached the office", false}, Case{"taken, its answer lost", true}}) {
    SCOPED_TRACE(name);
    office.reset();
    start();
    reach_items();
    // Every push until the page is lost: a pass that pushed it again in between would have its answer lost too.
    office.fault("orders.syncPush", taken ? Fault{.drop = Drop::AfterTaking} : Fault{.status = 503}, always);
    send_from_items();
    ASSERT_TRUE(ui().shows(t("desktop.offline.queued"))) << ui().screen_text();
    ASSERT_EQ(office.orders().size(), taken ? 1u : 0u);
    const auto copies = column(user_store()->database, "select value from local_kv where key like 'outbox.draft.%'");
    ASSERT_THAT(copies, testing::SizeIs(1));
    const auto queued = must(zr_base::from_json_text<zr_api::Draft>(copies[0]));
    restart_with_the_outbox_page_lost();
    office.heal();

    // Under the id that the office knows it by, and marked as one that it may hold.
    const auto drafts = zr_offline::drafts::list_drafts(backend());
    ASSERT_THAT(drafts, testing::SizeIs(1));
    EXPECT_EQ(drafts[0].id, queued.id);
    EXPECT_EQ(drafts[0].may_be_at_server, true);
    ui().press("lasting-toast-close");
    ui().key("Ctrl+4");
    ui().press(t("orders.tabDrafts"));
    EXPECT_TRUE(ui().shows(t("orders.mayBeAtOffice"))) << ui().screen_text();
    ui().press(t.plural("orders.draftItems", 2));
    EXPECT_TRUE(ui().shows(t("orders.form.askedFirst"))) << ui().screen_text();
    send_from_items();
    ui().advance(10min);
    EXPECT_DOUBLE_EQ(only_order()["total"], 52.95);
    EXPECT_EQ(only_order()["localOrderId"], queued.id);
    // Nothing more waits to go under its id: what the office already had is told, and what was sent kept apart.
    const auto left = zr_offline::drafts::list_drafts(backend());
    ASSERT_THAT(left, testing::SizeIs(taken ? 1 : 0));
    if (taken) {
      EXPECT_NE(left[0].id, queued.id);
    }
    ui().key("Ctrl+4");
    ui().press(t("orders.tabDrafts"));
    EXPECT_FALSE(ui().shows(t("orders.mayBeAtOffice"))) << ui().screen_text();
    stop();
  }
}

// Confirmed while the office could not say whether it held it, it waits to be asked again; refused then, it comes back
// as a draft that the office has judged, and says no more that the office may have it.
TEST_F(OrderForm, AQueuedOrderBackFromALostPageThatTheOfficeRefusesSaysNoMoreThatItMayBeThere) {
  start();
  reach_items();
  office.fault("orders.syncPush", Fault{.status = 503}, always);
  send_from_items();
  ASSERT_TRUE(ui().shows(t("desktop.offline.queued"))) << ui().screen_text();
  restart_with_the_outbox_page_lost();
  ui().press("lasting-toast-close");
  office.heal();
  office.fault("orders.get", Fault{.status = 503}, always);
  ui().key("Ctrl+4");
  ui().press(t("orders.tabDrafts"));
  ui().press(t.plural("orders.draftItems", 2));
  send_from_items();
  ASSERT_TRUE(ui().shows(t("desktop.offline.queued"))) << ui().screen_text();
  ASSERT_THAT(office.orders(), testing::IsEmpty());

  office.heal();
  office.refuse_next_push("product_unavailable");
  ui().advance(10min);
  ASSERT_THAT(office.orders(), testing::IsEmpty());
  const auto drafts = zr_offline::drafts::list_drafts(backend());
  ASSERT_THAT(drafts, testing::SizeIs(1));
  EXPECT_FALSE(drafts[0].may_be_at_server.value_or(false));
  ui().key("Ctrl+4");
  ui().press(t("orders.tabDrafts"));
  EXPECT_TRUE(ui().shows(t.plural("orders.draftItems", 2))) << ui().screen_text();
  EXPECT_FALSE(ui().shows(t("orders.mayBeAtOffice"))) << ui().screen_text();
}

TEST_F(OrderForm, ACorrectionBackFromALostPageOfTheOutboxIsLookedUpAtTheOfficeBeforeItGoesAgain) {
  for (const bool taken : {false, true}) {
    SCOPED_TRACE(taken ? "taken, its answer lost" : "never reached the office");
    office.reset();
    start();
    ui().key("Ctrl+4");
    search("9003");
    ui().press("Empório São José");
    ui().press(t("orders.detail.edit"));
    office.fault("orders.syncPush", taken ? Fault{.drop = Drop::AfterTaking} : Fault{.status = 503}, always);
    send_from_items();
    ASSERT_TRUE(ui().shows(t("desktop.offline.queued"))) << ui().screen_text();
    restart_with_the_outbox_page_lost();
    office.heal();
    office.forget_received();

    const auto drafts = zr_offline::drafts::list_drafts(backend());
    ASSERT_THAT(drafts, testing::SizeIs(1));
    EXPECT_EQ(drafts[0].editing, seeded::refused_order);
    EXPECT_EQ(drafts[0].may_be_at_server, true);
    ui().press("lasting-toast-close");
    ui().key("Ctrl+4");
    ui().press(t("orders.tabDrafts"));
    EXPECT_TRUE(ui().shows(t("orders.mayBeAtOffice"))) << ui().screen_text();
    ui().press(t.plural("orders.draftItems", static_cast<std::int64_t>(drafts[0].lines.size())));
    EXPECT_TRUE(ui().shows(t("orders.form.askedFirst"))) << ui().screen_text();
    send_from_items();
    // What the office took is told, and what was sent kept apart; else it goes now, once.
    if (taken) {
      EXPECT_TRUE(ui().shows(t("orders.recovery.alreadyReceived"))) << ui().screen_text();
    }
    ui().advance(10min);
    EXPECT_EQ(orders_pushed(office, seeded::refused_order), taken ? 0u : 1u);
    EXPECT_FALSE(form_is_open());
    stop();
  }
}

TEST_F(OrderForm, OrdersOfOneCustomerBackFromALostPageOfTheOutboxNameTheCustomerOnce) {
  office.go_down();
  start();
  for (int order = 0; order < 2; ++order) {
    reach_items();
    send_from_items();
    ASSERT_TRUE(ui().shows(t("desktop.offline.queued")));
  }
  const auto copies = column(user_store()->database, "select value from local_kv where key like 'outbox.draft.%'");
  ASSERT_THAT(copies, testing::SizeIs(2));
  const auto customer =
      zr_desktop::screens::customers::display_name(*must(zr_base::from_json_text<zr_api::Draft>(copies[0])).customer);
  restart_with_the_outbox_page_lost();
  EXPECT_TRUE(ui().shows(t.plural("desktop.store.redrafted", 2, {{"customers", customer}}))) << ui().screen_text();
  EXPECT_THAT(zr_offline::drafts::list_drafts(backend()), testing::SizeIs(2));
}

TEST_F(OrderForm, AStoreRefusedByItsFolderIsSaidAtTheStartNeverSetAsideAndUsedOnceTheCauseGoes) {
  RefusedFolder folder_rights;
  for (const auto refusal : {RefusedFolder::Refusal::Opening, RefusedFolder::Refusal::Writing}) {
    const bool unopened = refusal == RefusedFolder::Refusal::Opening;
    SCOPED_TRACE(unopened ? "another user's folder" : "a read-only folder");
    office.reset();
    office.go_down();
    start();
    reach_items();
    send_from_items();
    ASSERT_TRUE(ui().shows(t("desktop.offline.queued")));
    const auto file = user_store()->database.path();
    stop();

    folder_rights.refuse(refusal);
    start();
    const auto said = unopened ? t("desktop.store.unopenable")
                               : t("desktop.store.readOnly") + " " + t.plural("desktop.store.waitingThere", 1);
    EXPECT_TRUE(ui().shows(said)) << ui().screen_text();
    EXPECT_TRUE(std::filesystem::exists(file));
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
      EXPECT_THAT(entry.path().filename().string(), Not(testing::AnyOf(HasSubstr(".orphan-"), HasSubstr(".damaged-"))))
          << "no damage";

    folder_rights.refuse(RefusedFolder::Refusal::None);
    ui().advance(10s);
    EXPECT_FALSE(ui().shows(said)) << ui().screen_text();
    EXPECT_TRUE(ui().shows(t.plural("desktop.offline.waiting", 1))) << ui().screen_text();
    office.come_back();
    ui().advance(10min);
    EXPECT_DOUBLE_EQ(only_order()["total"], 52.95);
    stop();
  }
}

TEST_F(OrderForm, AStoreThatOpensOnlyForReadingSendsNothingItCannotMarkAndOnceWritableSendsOnce) {
  RefusedFolder folder_rights;
  queue_an_order_and_stop();

  office.come_back();
  office.forget_received();
  folder_rights.refuse(RefusedFolder::Refusal::Writing);
  start();
  const auto read_only = t("desktop.store.readOnly") + " " + t.plural("desktop.store.waitingThere", 1);
  // As it is told: the order waits in the store, pass after pass, and not for a connection, which is there.
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_TRUE(ui().shows(read_only)) << ui().screen_text();
    EXPECT_TRUE(ui().shows(t.plural("desktop.offline.waitingForWrites", 1))) << ui().screen_text();
    EXPECT_FALSE(ui().shows(t.plural("desktop.offline.waiting", 1)));
    EXPECT_EQ(orders_pushed(office), 0u);
    ui().advance(10min);
  }
  EXPECT_THAT(office.orders(), testing::IsEmpty());

  // Taken back while the program runs, within the retry's time, and what waits goes once.
  folder_rights.refuse(RefusedFolder::Refusal::None);
  ui().advance(10s);
  EXPECT_FALSE(ui().shows(read_only)) << ui().screen_text();
  EXPECT_DOUBLE_EQ(only_order()["total"], 52.95);
  EXPECT_FALSE(ui().shows(t.plural("desktop.offline.waitingForWrites", 1))) << ui().screen_text();
  EXPECT_FALSE(ui().shows(t.plural("desktop.offline.waiting", 1))) << ui().screen_text();
  ui().advance(10min);
  EXPECT_EQ(orders_pushed(office), 1u);
}

// As a store is left by a program that ended well: no log beside it, which a read-only folder keeps from being made,
// and so the store does not open at all.
TEST_F(OrderForm, AStoreInAReadOnlyFolderWithoutItsLogIsTakenBackOnceWritableAndSendsOnce) {
  RefusedFolder folder_rights;
  queue_an_order_and_stop();
  office.come_back();
  office.forget_received();
  folder_rights.refuse(RefusedFolder::Refusal::Creating);
  start();
  ASSERT_TRUE(ui().shows(t("desktop.store.unopenable"))) << ui().screen_text();
  ui().advance(10min);
  EXPECT_THAT(office.orders(), testing::IsEmpty());

  folder_rights.refuse(RefusedFolder::Refusal::None);
  ui().advance(10s);
  EXPECT_FALSE(ui().shows(t("desktop.store.unopenable"))) << ui().screen_text();
  EXPECT_DOUBLE_EQ(only_order()["total"], 52.95);
  EXPECT_FALSE(ui().shows(t.plural("desktop.offline.waiting", 1))) << ui().screen_text();
  ui().advance(10min);
  EXPECT_EQ(orders_pushed(office), 1u);
}

TEST_F(OrderForm, OffersTheOrderInProgressBackOnceAStoreThatWouldNotOpenOpens) {
  RefusedFolder folder_rights;
  office.go_down();
  start();
  reach_items();
  stop();

  folder_rights.refuse(RefusedFolder::Refusal::Opening);
  start();
  ASSERT_TRUE(ui().shows(t("desktop.store.unopenable"))) << ui().screen_text();
  EXPECT_FALSE(ui().shows(t("orders.recovery.title")));
  folder_rights.refuse(RefusedFolder::Refusal::None);
  ui().advance(12s);
  ASSERT_TRUE(ui().shows(t("orders.recovery.title"))) << ui().screen_text();
  ui().press(t("orders.recovery.continue"));
  EXPECT_TRUE(ui().shows(t("orders.form.subtotal"))) << ui().screen_text();
}

TEST_F(OrderForm, KeepsAStoreThatWouldNotOpenOnceItOpensForReadingOnly) {
  RefusedFolder folder_rights;
  queue_an_order_and_stop();

  folder_rights.refuse(RefusedFolder::Refusal::Opening);
  start();
  ASSERT_TRUE(ui().shows(t("desktop.store.unopenable"))) << ui().screen_text();
  folder_rights.refuse(RefusedFolder::Refusal::Writing);
  ui().advance(12s);
  const auto read_only = t("desktop.store.readOnly") + " " + t.plural("desktop.store.waitingThere", 1);
  EXPECT_TRUE(ui().shows(read_only)) << ui().screen_text();
  EXPECT_FALSE(ui().shows(t("desktop.store.unopenable")));
  EXPECT_TRUE(ui().shows(t.plural("desktop.offline.waitingForWrites", 1))) << ui().screen_text();

  folder_rights.refuse(RefusedFolder::Refusal::None);
  ui().advance(12s);
  EXPECT_FALSE(ui().shows(read_only)) << ui().screen_text();
  EXPECT_TRUE(ui().shows(t.plural("desktop.offline.waiting", 1))) << ui().screen_text();
  office.come_back();
  ui().advance(10min);
  EXPECT_DOUBLE_EQ(only_order()["total"], 52.95);
}

TEST_F(OrderForm, AQueuedOrderOutlivesAStoreWhoseSchemaCannotBeRead) {
  struct Damage {
    const char* name;
    std::function<void(std::string& bytes)> harm;
    /// Whether pages that could have held another queued order are gone.
    bool pages_gone = false;
  };
  const auto garble_first_page = [](std::string& bytes) {
    for (std::size_t i = 0; i < 64; ++i) bytes[1000 + i] ^= 0x5a;
  };
  const auto cut_to_half = [](std::string& bytes) { bytes.resize(bytes.size() / 2); };
  const Damage damages[] = {{"page 1 garbled", garble_first_page},
                            {"the file cut to half", cut_to_half},
                            {"page 1 garbled and the file cut to half",
                             [&](std::string& bytes) {
                               garble_first_page(bytes);
                               cut_to_half(bytes);
                             },
                             true}};
  std::size_t taken = 0;
  for (const auto& damage : damages) {
    SCOPED_TRACE(damage.name);
    office.go_down();
    start();
    reach_items();
    send_from_items();
    ASSERT_TRUE(ui().shows(t("desktop.offline.queued")));
    const auto file = must(user_store()->database.run(
        [](zr_store::Connection& connection) -> zr_store::Stored<std::filesystem::path> { return connection.path(); }));
    stop();

    auto bytes = read_file(file);
    damage.harm(bytes);
    write_file(file, bytes);
    start();
    EXPECT_TRUE(ui().shows(t("desktop.store.damaged"))) << ui().screen_text();
    EXPECT_FALSE(ui().shows(t("desktop.store.unopened")));
    EXPECT_FALSE(ui().shows(t.plural("desktop.store.lost", 1)));
    // The order was read: what cannot be told is only whether another was lost with the pages that are gone.
    EXPECT_FALSE(ui().shows(t("desktop.store.lostUnknown"))) << ui().screen_text();
    EXPECT_EQ(ui().shows(t("desktop.store.someLostUnknown")), damage.pages_gone) << ui().screen_text();
    EXPECT_TRUE(ui().shows(t.plural("desktop.offline.waiting", 1))) << ui().screen_text();

    office.forget_received();
    office.come_back();
    ui().advance(10min);
    const auto orders = office.orders();
    ASSERT_EQ(orders.size(), ++taken);
    EXPECT_DOUBLE_EQ((*orders.back().payload)["total"], 52.95);
    EXPECT_EQ(office.received("orders.syncPush").size(), 1u) << "sent once";
    stop();
  }
}

TEST_F(OrderForm, StaysOpenAndQueuesNothingWhenTheServerFailsOrRefuses) {
  reach_items();
  office.fail("orders.syncPush", 500);
  next();
  ui().press("order-confirm");
  expect_told_above_confirm(t("orders.form.failed"));

  office.refuse_next_push("product_unavailable");
  ui().press("order-confirm");
  expect_told_above_confirm(t("orders.rejection.product_unavailable"));
  ui().advance(10min);
  EXPECT_TRUE(office.orders().empty());

  ui().press("order-confirm");
  EXPECT_DOUBLE_EQ(only_order()["total"], 52.95);
}

TEST_F(OrderForm, CannotBeLeftOrChangedWhileItIsBeingSent) {
  reach_items();
  office.refuse_next_push("customer_unavailable");
  next();
  while_held("orders.syncPush", [&] { ui().press("order-confirm"); });
  ui().press("order-confirm");
  ui().press("back");
  ui().press(t("orders.review.back"));
  ui().key("Ctrl+1");
  EXPECT_FALSE(ui().shows(t("orders.leave.title")));

  release_and_settle();
  EXPECT_TRUE(ui().shows(t("orders.rejection.customer_unavailable")));
  EXPECT_EQ(office.received("orders.syncPush").size(), 1u);
}

TEST_F(OrderForm, OffersAnInterruptedOrderAgainAndAsksBeforeLeavingIt) {
  reach_items();
  ui().fill("order-notes", "Portão azul");
  start();
  EXPECT_TRUE(shows_money(52.95));
  ui().press_at({5, 400});
  ui().press(t("orders.recovery.continue"));
  EXPECT_EQ(quantity_of(mug), "3");
  EXPECT_EQ(ui().find(control("discount", plate)).value, "10");
  EXPECT_EQ(ui().find("order-notes").value, "Portão azul");

  ui().press("back");
  ui().press(t("orders.leave.stay"));
  ui().press("back");
  ui().press(t("orders.leave.discard"));
  EXPECT_FALSE(form_is_open());
  start();
  EXPECT_FALSE(ui().shows(t("orders.recovery.title")));
}

TEST_F(OrderForm, AnOrderLeftBySigningOutOrClosingTheWindowIsOfferedAgainOnlyToItsRepresentative) {
  const std::function<void()> endings[] = {
      [&] {
        ui().press(t("chrome.signOut"));
        sign_in(seeded::sub_rep);
        EXPECT_FALSE(ui().shows(t("orders.recovery.title"))) << "not to another representative";
        ui().press(t("chrome.signOut"));
        sign_in();
      },
      [&] {
        ui().press(t("desktop.window.close"));
        ASSERT_TRUE(ui().ended());
        start();
      },
      [&] {
        ui().request_close();
        ASSERT_TRUE(ui().ended());
        start();
      },
  };
  for (std::size_t way = 0; way < std::size(endings); ++way) {
    SCOPED_TRACE(way);
    reach_items();
    ui().fill("order-notes", "Portão azul");
    endings[way]();
    ASSERT_TRUE(ui().shows(t("orders.recovery.title")));
    // Left, and not lost in a crash: the program did not close on its own.
    EXPECT_TRUE(ui().shows(words_before_customer("orders.recovery.left")));
    EXPECT_FALSE(ui().shows(words_before_customer("orders.recovery.description")));
    ui().press(t("orders.recovery.continue"));
    EXPECT_EQ(quantity_of(mug), "3");
    EXPECT_EQ(ui().find(control("discount", plate)).value, "10");
    EXPECT_EQ(ui().find("order-notes").value, "Portão azul");
    ui().press("back");
    ui().press(t("orders.leave.discard"));
  }
}

TEST_F(OrderForm, AKeptOrderThatTheServerHoldsIsOpenedInPlaceOfTheOffer) {
  reach_items();
  sent_by_an_earlier_run();
  start();
  EXPECT_FALSE(ui().shows(t("orders.recovery.title")));
  EXPECT_TRUE(ui().shows(t("orders.recovery.alreadySent")));
  EXPECT_TRUE(ui().shows(t("orders.detail.orderData")));
  start();
  EXPECT_FALSE(ui().shows(t("orders.recovery.title")));
}

TEST_F(OrderForm, AKeptOrderChangedAfterTheServerTookItBecomesADraftOfItsOwnWhenTheLookUpAnswersAtTheNextStart) {
  reach_items();
  const std::string id = sent_by_an_earlier_run();
  // Offered back and changed before the look-up of its confirmation answered: the program ended meanwhile.
  ui().fill(control("quantity", mug), "5");
  ui().advance(1s);
  start();
  EXPECT_FALSE(ui().shows(t("orders.recovery.title")));
  EXPECT_TRUE(ui().shows(t("orders.recovery.alreadyReceived"))) << ui().screen_text();
  EXPECT_FALSE(ui().shows(t("orders.recovery.alreadySent")));
  expect_the_change_apart_from(id);
  start();
  EXPECT_FALSE(ui().shows(t("orders.recovery.title")));
}

/// A change to the kept order after the server took it, in a field other than its lines.
struct KeptChange {
  std::string name;
  std::function<void(zr_api::Draft&)> change;

  friend void PrintTo(const KeptChange& change, std::ostream* out) { *out << change.name; }
};

class KeptOrderChanged : public OrderForm, public testing::WithParamInterface<KeptChange> {};

TEST_P(KeptOrderChanged, BecomesADraftOfItsOwnWhenTheLookUpAnswersAtTheNextStart) {
  reach_items();
  const std::string id = sent_by_an_earlier_run();
  auto kept = zr_offline::drafts::read_in_progress(backend());
  ASSERT_TRUE(kept);
  GetParam().change(*kept);
  zr_offline::drafts::keep_in_progress(backend(), *kept);
  start();
  EXPECT_TRUE(ui().shows(t("orders.recovery.alreadyReceived"))) << ui().screen_text();
  EXPECT_EQ(office.orders().size(), 1U);
  const auto drafts = zr_offline::drafts::list_drafts(backend());
  ASSERT_THAT(drafts, testing::SizeIs(1));
  EXPECT_NE(drafts[0].id, id);
  kept->id = drafts[0].id;
  kept->updated_at = drafts[0].updated_at;
  EXPECT_EQ(drafts[0], *kept);
}

INSTANTIATE_TEST_SUITE_P(
    EveryFieldTheFormChanges, KeptOrderChanged,
    testing::Values(KeptChange{"Branch", [](zr_api::Draft& d) { d.branch = zr_core::Branch::Wmb; }},
                    KeptChange{"Customer", [](zr_api::Draft& d) { d.customer->code = seeded::customer_acucena; }},
                    KeptChange{"PaymentType",
                               [](zr_api::Draft& d) {
                                 d.payment_type_code = d.payment_type_code == seeded::payment_from_150
                                                           ? seeded::payment_without_minimum
                                                           : seeded::payment_from_150;
                               }},
                    KeptChange{"Kind",
                               [](zr_api::Draft& d) {
                                 d.kind = d.kind == zr_core::OrderKind::Sale ? zr_core::OrderKind::Bonus
                                                                             : zr_core::OrderKind::Sale;
                               }},
                    KeptChange{"Notes", [](zr_api::Draft& d) { d.notes = "Entregar cedo"; }}),
    [](const auto& info) { return info.param.name; });

TEST_F(OrderForm, AKeptOrderWhoseVersionTheOfficeCannotTellIsKeptAsADraftThatSaysSo) {
  reach_items();
  const std::string id = sent_by_an_earlier_run();
  ui().fill(control("quantity", mug), "5");
  ui().advance(1s);
  // This computer knows that the server took the order; what it holds cannot be asked.
  namespace outbox = zr_store::outbox;
  const auto& database = user_store()->database;
  ASSERT_TRUE(database.run(outbox::enqueue, outbox::new_entry(id, zr_api::OutboxOperation::CreateOrder,
                                                              zr_base::to_json(order_of_mugs(id)))));
  ASSERT_TRUE(database.run(outbox::mark_synced, id));
  office.fail("orders.get", 503, zr_test::always);
  start();
  EXPECT_TRUE(ui().shows(t("orders.recovery.notLookedUp"))) << ui().screen_text();
  EXPECT_FALSE(ui().shows(t("orders.recovery.alreadySent")));
  // It may be the very order that the office holds: under its own id and marked, its confirm asks the office first.
  const auto drafts = zr_offline::drafts::list_drafts(backend());
  ASSERT_THAT(drafts, testing::SizeIs(1));
  EXPECT_EQ(drafts[0].id, id);
  EXPECT_EQ(drafts[0].may_be_at_server, true);
  office.heal();
  ui().key("Ctrl+4");
  ui().press(t("orders.tabDrafts"));
  ui().press(t.plural("orders.draftItems", 2));
  send_from_items();
  EXPECT_TRUE(ui().shows(t("orders.recovery.alreadyReceived"))) << ui().screen_text();
  expect_the_change_apart_from(id);
}

TEST_F(OrderForm, AKeptOrderIsTheOfficesOneThoughTheAnswerLeavesItsProductsUnnamed) {
  reach_items();
  const std::string id = sent_by_an_earlier_run();
  auto detail = zr_api::orders_get(client_of(office), id);
  ASSERT_TRUE(detail);
  detail->context.products.clear();
  office.answer("orders.get", zr_base::to_json(*detail).dump(), zr_test::always);
  start();
  EXPECT_TRUE(ui().shows(t("orders.recovery.alreadySent"))) << ui().screen_text();
  EXPECT_THAT(zr_offline::drafts::list_drafts(backend()), testing::IsEmpty());
}

TEST_F(OrderForm, AKeptCorrectionThatTheServerTookIsOpenedInPlaceOfTheOffer) {
  ui().key("Ctrl+4");
  search("9003");
  ui().press("Empório São José");
  ui().press(t("orders.detail.edit"));
  ui().press("back");
  ui().press(t("orders.leave.stay"));
  ui().fill(control("quantity", mug), "5");
  ASSERT_TRUE(zr_offline::drafts::read_in_progress(backend()));
  start();
  EXPECT_TRUE(ui().shows(t("orders.recovery.editTitle")));
  // The earlier run's correction went under an id of its own, and the server put it in the refused order's place.
  const std::vector<zr_api::PushOperation> earlier{
      {zr_base::new_uuid(), "create_order",
       zr_base::FreeJson(zr_base::to_json(order_of_mugs(std::string(seeded::refused_order)))),
       "2024-05-10T12:00:00.000Z"}};
  const auto answer = zr_api::orders_sync_push(client_of(office), earlier);
  ASSERT_TRUE(answer && answer->results.at(0).status == "accepted");

  start();
  EXPECT_FALSE(ui().shows(t("orders.recovery.editTitle")));
  EXPECT_TRUE(ui().shows(t("orders.recovery.alreadySent")));
  EXPECT_TRUE(ui().shows(t("orders.detail.orderData")));
}

TEST_F(OrderForm, AChangeToAKeptOrderThatTheServerHoldsIsKeptAsADraftAndNeverReportedSent) {
  reach_items();
  const std::string id = sent_by_an_earlier_run();
  office.fail("orders.get", 503);
  start();
  ui().press(t("orders.recovery.continue"));
  ui().fill(control("quantity", mug), "5");
  send_from_items();

  EXPECT_TRUE(ui().shows(t("orders.recovery.alreadyReceived")));
  EXPECT_THAT(office.received("orders.syncPush"), testing::SizeIs(1));
  expect_the_change_apart_from(id);
  start();
  EXPECT_FALSE(ui().shows(t("orders.recovery.title")));
}

TEST_F(OrderForm, AChangeToAKeptOrderThatTheServerHoldsStaysInTheFormWhenItCannotBeSavedAsADraft) {
  reach_items();
  sent_by_an_earlier_run();
  office.fail("orders.get", 503);
  start();
  ui().press(t("orders.recovery.continue"));
  const auto store = user_store();
  // As on a full disk.
  break_writes(store->database, "insert on local_kv");
  ui().fill(control("quantity", mug), "5");
  send_from_items();

  EXPECT_TRUE(ui().shows(t("orders.recovery.alreadyReceivedUnsaved")));
  EXPECT_FALSE(ui().shows(t("orders.recovery.alreadyReceived")));
  go_to("items");
  EXPECT_EQ(quantity_of(mug), "5");
  EXPECT_THAT(zr_offline::drafts::list_drafts(backend()), testing::IsEmpty());

  mend_writes(store->database);
  go_to("review");
  ui().press("order-confirm");
  EXPECT_TRUE(ui().shows(t("orders.recovery.alreadyReceived")));
  EXPECT_EQ(only_order()["items"][0]["quantity"], 3);
  ASSERT_THAT(zr_offline::drafts::list_drafts(backend()), testing::SizeIs(1));
  EXPECT_EQ(zr_offline::drafts::list_drafts(backend())[0].lines.at(0).quantity, 5);
}

TEST_F(OrderForm, AChangeThatCouldNotBeSavedAsADraftIsKeptAndNamedAtTheNextStart) {
  reach_items();
  const std::string id = sent_by_an_earlier_run();
  office.fail("orders.get", 503);
  start();
  ui().press(t("orders.recovery.continue"));
  {
    const auto store = user_store();
    break_writes(store->database, "insert on local_kv");
    ui().fill(control("quantity", mug), "5");
    send_from_items();
    ASSERT_TRUE(ui().shows(t("orders.recovery.alreadyReceivedUnsaved")));
    // The disk has room again by the time the program ends, before the change was sent again.
    mend_writes(store->database);
  }

  start();
  EXPECT_TRUE(ui().shows(t("orders.recovery.alreadyReceived")));
  EXPECT_FALSE(ui().shows(t("orders.recovery.title")));
  expect_the_change_apart_from(id);

  start();
  EXPECT_FALSE(ui().shows(t("orders.recovery.alreadyReceived")));
  EXPECT_THAT(zr_offline::drafts::list_drafts(backend()), testing::SizeIs(1));
}

TEST_F(OrderForm, AChangeToAKeptOrderQueuedWhileTheServerWasAwayIsKeptAsADraftWhenItHoldsTheFirst) {
  const std::string id = queue_a_change_to_a_kept_order();
  ASSERT_FALSE(HasFailure());

  office.come_back();
  ui().key("Ctrl+4");
  ui().advance(0s);
  EXPECT_TRUE(ui().shows(t("orders.recovery.alreadyReceived")));
  EXPECT_FALSE(ui().shows(t.plural("desktop.offline.sent", 1)));
  EXPECT_FALSE(ui().shows(t.plural("desktop.offline.waiting", 1)));
  expect_the_change_apart_from(id);

  // The entry is not pushed again by a later pass.
  ui().advance(10min);
  EXPECT_EQ(only_order()["items"][0]["quantity"], 3);
  EXPECT_THAT(zr_offline::drafts::list_drafts(backend()), testing::SizeIs(1));
}

TEST_F(OrderForm, AnOrderThatTheServerNeverLooksUpComesBackUnderItsOwnIdAndGoesOnceAskedWhenConfirmed) {
  struct Case {
    const char* name;
    /// Whether the office took a first version of the order before the program ended.
    bool held;
  };
  for (const auto& [name, held] : {Case{"never reached the office", false}, Case{"held as first sent", true}}) {
    SCOPED_TRACE(name);
    office.reset();
    start();
    std::string id;
    if (held) {
      id = queue_a_change_to_a_kept_order();
    } else {
      // Offered back while the office is away, which cannot say whether it has it, and confirmed: it waits, marked.
      reach_items();
      id = zr_offline::drafts::read_in_progress(backend())->id;
      office.go_down();
      start();
      ui().press(t("orders.recovery.continue"));
      send_from_items();
      EXPECT_TRUE(ui().shows(t("desktop.offline.queued")));
    }
    ASSERT_FALSE(id.empty());

    // The server is back, and fails every look-up of the order.
    office.come_back();
    office.answer_error({"orders.get", id}, "INTERNAL_SERVER_ERROR", always);
    bool told = false;
    for (int minute = 0; minute < 60 && !told && zr_offline::drafts::list_drafts(backend()).empty(); ++minute) {
      ui().advance(1min);
      told = ui().shows(t("orders.recovery.notLookedUp"));
    }
    EXPECT_TRUE(told);
    // Not a refusal to try again: the server may hold the order, and a second send would make it twice.
    EXPECT_FALSE(ui().shows(t("orders.rejection.server_error")));
    EXPECT_EQ(office.orders().size(), held ? 1u : 0u);
    // Under the id that the office knows a repeat by, and marked, so that its confirm asks first.
    auto drafts = zr_offline::drafts::list_drafts(backend());
    ASSERT_THAT(drafts, testing::SizeIs(1));
    EXPECT_EQ(drafts[0].id, id);
    EXPECT_EQ(drafts[0].may_be_at_server, true);

    office.heal();
    ui().key("Ctrl+4");
    ui().press(t("orders.tabDrafts"));
    EXPECT_TRUE(ui().shows(t("orders.mayBeAtOffice"))) << ui().screen_text();
    ui().press(t.plural("orders.draftItems", 2));
    EXPECT_TRUE(ui().shows(t("orders.form.askedFirst"))) << ui().screen_text();
    send_from_items();
    if (held) {
      EXPECT_TRUE(ui().shows(t("orders.recovery.alreadyReceived"))) << ui().screen_text();
    }
    ui().advance(10min);
    // Once at the office, whatever it held: what it had is kept and told, and the change stays a draft of its own.
    ASSERT_EQ(office.orders().size(), 1u);
    EXPECT_EQ(only_order()["localOrderId"], id);
    if (held) {
      expect_the_change_apart_from(id);
    } else {
      EXPECT_THAT(zr_offline::drafts::list_drafts(backend()), testing::IsEmpty());
    }
    stop();
  }
}

TEST_F(OrderFormFlow, ShowsTheWindowBeforeItsStoreOpensAndThenOffersTheInterruptedOrder) {
  const auto keys = std::make_shared<HeldKeys>();
  vault = keys;
  start_signed_in();
  reach_items();
  ui().fill("order-notes", "Portão azul");
  keys->hold(true);
  start({}, false);
  EXPECT_TRUE(ui().shows(t("nav.products"))) << "the signed-in window is up";
  EXPECT_FALSE(ui().shows(t("orders.recovery.title"))) << "before the store is open";
  ui().key("Ctrl+3");

  keys->hold(false);
  ui().settle();
  EXPECT_SHOWS(t("products.title")) << "the key pressed meanwhile is acted on";
  ui().press(t("orders.recovery.continue"));
  EXPECT_EQ(ui().find("order-notes").value, "Portão azul");
}

TEST_F(OrderForm, IsNotOfferedAgainOnceLeftThroughAnotherSection) {
  begin_order();
  ui().press(t("nav.customers"));
  EXPECT_FALSE(form_is_open());
  start();
  EXPECT_FALSE(ui().shows(t("orders.recovery.title")));
}

TEST_F(OrderForm, WritesADraftsMomentAsEveryOtherMomentOfTheLanguage) {
  for (const auto* code : {"en", "es"}) {
    prefer([&](auto& preferences) { preferences.language = code; });
    start();
    reach_items();
    ui().press("back");
    ui().press(t("orders.saveDraft"));
    ui().press(t("orders.tabDrafts"));
    const auto moment = zr_core::dates::format_date_time({zr_core::dates::today(), 0, 0}, t.language());
    EXPECT_SHOWS(" · " + moment.substr(0, moment.find(", ") + 2)) << code;
    ui().press(t("orders.deleteDraft"));
  }
}

TEST_F(OrderForm, WakesAnIdleWindowOnlyToShareADraftThatWaits) {
  const auto soonest = [&] {
    auto periods = ui().timers();
    return periods.empty() ? std::chrono::hours(1) : std::ranges::min(std::views::values(periods));
  };
  const auto shared_drafts = [&] {
    std::size_t shared = 0;
    for (const auto& call : office.received("orders.syncPush"))
      shared += zr_base::json_text((*call.input)["operations"]).find("save_order_draft") != std::string::npos;
    return shared;
  };
  ui().settle();
  EXPECT_GE(soonest(), 60s);

  reach_items();
  ui().press("back");
  ui().press(t("orders.saveDraft"));
  EXPECT_EQ(shared_drafts(), 0u);
  EXPECT_TRUE(ui().timers().contains("drafts"));
  ui().advance(5s);
  ui().settle();
  EXPECT_EQ(shared_drafts(), 1u);
  EXPECT_GE(soonest(), 60s);
}

TEST_F(OrderForm, DeletesASavedDraftOnceItIsSent) {
  reach_items();
  ui().press("back");
  ui().press(t("orders.saveDraft"));
  ui().press(t("orders.tabDrafts"));
  ui().press(t.plural("orders.draftItems", 2));
  send_from_items();
  EXPECT_DOUBLE_EQ(only_order()["total"], 52.95);

  ui().key("Ctrl+4");
  ui().press(t("orders.tabDrafts"));
  EXPECT_TRUE(ui().shows(t("orders.draftsEmptyTitle")));
}

TEST_F(OrderFormFlow, StaysOpenWhenThereIsNoStoreToSaveADraftIn) {
  const auto client = zr_api::ApiClient::create(zr_api::Url::parse(office.url()).value()).value();
  const auto user = zr_api::auth::sign_in(client, seeded::rep, BackOffice::password()).value().user;
  std::filesystem::create_directories(zr_session::paths::store_file(folders, user.id) / "in the way");
  start_signed_in();
  reach_items();
  ui().press("back");
  ui().press(t("orders.saveDraft"));
  EXPECT_TRUE(ui().shows(t("orders.drafts.saveFailed")));
  EXPECT_EQ(quantity_of(mug), "3");
}

TEST_F(OrderForm, SendsACorrectionInTheRefusedOrdersPlace) {
  ui().key("Ctrl+4");
  search("9003");
  ui().press("Empório São José");
  ui().press(t("orders.detail.edit"));
  EXPECT_TRUE(ui().shows(t("orders.redo.refusalTitle")));
  EXPECT_TRUE(ui().shows(t.plural("orders.redo.adjustmentsTitle", 2)));
  ui().press("back");
  EXPECT_FALSE(ui().shows(t("orders.saveDraft")));
  ui().press(t("orders.leave.stay"));
  send_from_items();

  const auto operation = (*office.received({"orders.syncPush", "create_order"}).at(0).input)["operations"][0];
  EXPECT_EQ(operation["payload"]["localOrderId"], seeded::refused_order);
  EXPECT_NE(operation["localId"], seeded::refused_order);
  EXPECT_FALSE(form_is_open());
}

TEST_F(OrderForm, FitsOnlyTheEarlierLinesToANewBranchHoweverLateItAnswers) {
  reach_products();
  take(mug, "5");
  take(plate, "1");
  go_to("terms");
  while_held("products.branchStock", [&] { ui().press("WMB"); });
  next();
  search(std::to_string(vase));
  ui().wait_for(control("more", vase));
  ui().press(control("more", vase));
  release_and_settle();

  EXPECT_TRUE(ui().shows("Caneca Lisa Azul Cobalto, Prato de Sobremesa Terracota"));
  next();
  EXPECT_EQ(quantity_of(mug), "3");
  EXPECT_EQ(quantity_of(vase), "1");
  EXPECT_TRUE(ui().find_all(control("quantity", plate)).empty());
}

TEST_F(OrderForm, UsesTheNewBranchsStockEvenAfterItsFirstAnswerFailed) {
  reach_products();
  take(mug, "5");
  go_to("terms");
  office.fail("products.branchStock", 500);
  ui().press("WMB");
  go_to("items");
  EXPECT_EQ(quantity_of(mug), "3");

  // The products still loaded are those of the first branch, with 500 in stock.
  ui().fill(control("quantity", mug), "9");
  EXPECT_EQ(quantity_of(mug), "3");
  EXPECT_TRUE(ui().shows(t("orders.form.maxAllowed", {{"quantity", "3"}})));
  EXPECT_TRUE(ui().find(control("quantity", mug)).focused);
  EXPECT_FALSE(ui().find(control("more", mug)).enabled);
}

TEST_F(OrderForm, AddsScannedProductsOneAfterAnotherButNoneWithoutAPrice) {
  reach_products();
  ui().fill("page-search", "7891000001233\n");
  ui().type("7891000001233\n");
  EXPECT_EQ(quantity_of(mug), "2");

  ui().type("7891000020043\n");
  EXPECT_EQ(quantity_of(seeded::teapot_without_price), "");
  ui().type("11112222\n");
  EXPECT_TRUE(ui().shows(t("scanner.notFoundDescription", {{"code", "11112222"}})));

  office.fail("products.list", 500);
  ui().type("7891000001233\n");
  ui().press(t("globalError.retry"));
  EXPECT_EQ(quantity_of(mug), "2");
}

TEST_F(OrderForm, ShowsFailedLoadsAndTriesThemAgain) {
  office.fail("paymentTypes.listEnabled", 500);
  begin_order();
  ui().press(t("globalError.retry"));
  choose_payment(cash);
  next();
  ui().press(t("orders.form.loadMore"));
  EXPECT_EQ((*office.received("products.list").back().input)["cursor"], 50);

  office.fail("products.list", 500);
  search("caneca");
  EXPECT_FALSE(ui().shows(t("orders.form.loadMore")));
  ui().press(t("globalError.retry"));
  EXPECT_TRUE(ui().shows("Caneca"));
}

TEST_F(OrderForm, EmptiesTheLinesForAnotherCustomerOnlyWhenConfirmed) {
  reach_items();
  go_to("customer");
  search("1002");
  ui().press("Casa Açucena");
  ui().press(t("common.cancel"));
  go_to("items");
  EXPECT_EQ(quantity_of(mug), "3");

  go_to("customer");
  ui().press("Casa Açucena");
  ui().press(t("orders.form.changeCustomerConfirm"));
  EXPECT_TRUE(ui().find("TWB").checked);
  EXPECT_TRUE(ui().shows(t("orders.form.items", {{"count", 0}})));
}

TEST_F(OrderForm, ExportsTheUnsentOrder) {
  reach_items();
  office.fail("/api/orders/export", 500);
  ui().press(t("orders.export.format.pdf"));
  EXPECT_TRUE(ui().shows(t("orders.export.failed.server")));

  ui().answer_file_dialog(home / "pedido.pdf");
  ui().press(t("orders.export.format.pdf"));
  EXPECT_TRUE(read_file(home / "pedido.pdf").starts_with("%PDF"));
  const auto document = *office.received("/api/orders/export").back().input;
  EXPECT_EQ(document["subtotal"], 55.5);
  EXPECT_EQ(document["discount"], 2.55);
  EXPECT_EQ(document["total"], 52.95);
  EXPECT_EQ(document["paymentType"], cash);
  EXPECT_THAT(document["customer"]["city"].get<std::string>(), HasSubstr(" / SP"));

  ui().press(t("orders.email.menuItem"));
  ui().press(t("orders.email.toCustomerAndMe"));
  EXPECT_TRUE(ui().shows("compras@emporiosaojose.example"));
}

TEST_F(OrderForm, EscapeClosesTheEmailDialogAndStaysInTheOrder) {
  reach_items();
  ui().press(t("orders.email.menuItem"));
  EXPECT_SHOWS(t("orders.email.toCustomerAndMe"));

  ui().key("Escape");
  EXPECT_NOT_SHOWS(t("orders.email.toCustomerAndMe"));
  EXPECT_NOT_SHOWS(t("orders.leave.title"));
  EXPECT_SHOWS(t("orders.email.menuItem"));
}

TEST_F(OrderForm, SharesAProductAtTheCustomersPrice) {
  reach_products();
  search(std::to_string(plate));
  ui().press(control("picture", plate));
  ui().press(t("products.copy"));
  EXPECT_THAT(ui().clipboard(), HasSubstr("25,50"));
}

TEST_F(OrderForm, CalculatesByMouseAndKeys) {
  begin_order();
  ui().press(t("calculator.title"));
  ui().type("12.5x");
  ui().press("4");
  ui().key("Return");
  EXPECT_EQ(ui().find("calculator-display").name, "50");
  ui().type("/0=");
  EXPECT_EQ(ui().find("calculator-display").name, t("calculator.error"));
  ui().key("Escape");
  EXPECT_TRUE(ui().find("payment-type").enabled);
}

// The leave dialog asked by the menu gives the focus back to the menu's item only when it stays on the form; left,
// the section chosen takes it as it does when nothing asks.
TEST_F(OrderForm, AFormLeftByTheMenuThroughItsDialogLandsInTheSectionChosen) {
  const auto focused_name = [&] { return ui().focused() ? ui().focused()->name : std::string("the window"); };
  const auto tab_to = [&](const std::string& name, const char* tab) {
    for (int tabs = 0; tabs < 80 && focused_name() != name; ++tabs) ui().key(tab);
    ASSERT_EQ(focused_name(), name);
  };
  tab_to(t("nav.customers"), "Tab");
  ui().key("Return");
  const std::string landing = focused_name();
  ASSERT_NE(landing, t("nav.customers"));
  reach_items();
  for (const char* choice : {"orders.leave.stay", "orders.leave.discard"}) {
    tab_to(t("nav.customers"), "Shift+Tab");
    ui().key("Return");
    ASSERT_TRUE(ui().shows(t("orders.leave.title")));
    tab_to(t(choice), "Tab");
    ui().key("Return");
    EXPECT_EQ(focused_name(), std::string(choice) == "orders.leave.stay" ? t("nav.customers") : landing) << choice;
  }
  EXPECT_FALSE(form_is_open());
}

}  // namespace
}  // namespace zr_test
