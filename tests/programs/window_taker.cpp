// Takes orders in the whole application's window, as its user does, until it is killed.
// Usage: window_taker HOME VAULT URL SEED CUE TIMES GRACE POISONED
//
// HOME holds the user's folders, VAULT the file of the stand-in secret store. Each line is a word and the order's
// notes, which name it, then its lines as CODExQUANTITY joined by commas. What the user was told: "sent", "queued",
// "refused", "failed", "kept-apart" (the server holds the order as first sent, and the change was kept as a draft),
// "held" (the kept order was at the server and was opened in place of the offer) and "offered" (the recovery dialog).
// For the killer's accounts: "stuck" with what went wrong, "kept" (the order in progress at the start), "confirming",
// "discarded" and "passed" with the text of a sync pass's toast. With POISONED set, the first order is named
// "poisoned-" and its seed. CUE, TIMES and GRACE are as for the order taker; a CUE of "confirming" counts the presses
// of the confirm button, and one of "recovered" the press that confirms the order offered back, or the first press when
// none was.

#include <random>

#include "flows/order_acts.h"
#include "programs/cue.h"
#include "support/fake_desktop.h"
#include "support/file_vault.h"
#include "support/orders.h"
#include "zr_base/path.h"
#include "zr_base/text.h"
#include "zr_desktop/app/app.h"
#include "zr_desktop/app/state.h"
#include "zr_offline/drafts/drafts.h"
#include "zr_offline/store.h"
#include "zr_offline/user_store.h"
#include "zr_platform/environment.h"
#include "zr_session/json_file.h"
#include "zr_session/paths.h"

namespace zr_test {
namespace {

using namespace order_acts;
using cue::say;
using zr_desktop::i18n::Translations;

constexpr int most_turns = 300;
constexpr std::int64_t products[] = {seeded::mug_at_10, seeded::plate_at_25_50};

/// The saved drafts, as notes and lines.
using DraftsRead = std::function<std::set<std::pair<std::string, std::string>>()>;

class Taker {
 public:
  Taker(Driver& ui, const Translations& t, unsigned seed, DraftsRead drafts)
      : ui_(ui), t_(t), random_(seed), seed_(seed), drafts_(std::move(drafts)) {}

  void recover(const std::optional<zr_api::Draft>& kept) {
    if (!kept || !kept->customer) return;
    say("kept", fmt::format("{} {}", kept->notes, content_of(*kept)));
    if (!ui_.shows(t_("orders.recovery.title"))) {
      // A pass at the same start that sets aside a queued change to it shows its own words in place of these. When
      // the change is among the drafts, it was kept apart, and is told so; the words may be of another order.
      const auto content = content_of(*kept);
      if (ui_.shows(t_("orders.recovery.alreadyReceived")) && drafts_().contains({kept->notes, content}))
        return say("kept-apart", fmt::format("{} {}", kept->notes, content));
      if (ui_.shows(t_("orders.recovery.alreadySent")) || ui_.shows(t_("orders.recovery.alreadyReceived")))
        return say("held", kept->notes);
      return say("unoffered", kept->notes);
    }
    say("offered", kept->notes);
    offered_ = true;
    ui_.press(t_("orders.recovery.continue"));
    reach_items_of_recovered();
    // A change after recovery, to an order that the earlier run may have sent.
    if (random_() % 2 == 0) ui_.fill(control("quantity", products[0]), std::to_string(1 + random_() % 9));
    auto note = ui_.find("order-notes").value;
    if (!note.ends_with('.')) ui_.fill("order-notes", note = new_note());
    confirm(note);
    offered_ = false;
  }

  void work(bool poisoned) {
    if (poisoned) take_order(fmt::format("poisoned-{}.", seed_));
    for (turn_ = 0; turn_ < most_turns; ++turn_) {
      switch (random_() % 6) {
        case 0: wait_for_passes(); break;
        default: take_order(new_note());
      }
    }
  }

 private:
  /// While the order offered back is confirmed, and once any order was.
  bool offered_ = false, confirmed_ = false;

  /// Whole only with its full stop.
  std::string new_note() { return fmt::format("k{}-{}.", seed_, named_++); }

  /// The lines of the order on screen, as `content_of` writes them.
  std::string content() const {
    std::vector<std::string> lines;
    for (const auto code : products)
      if (!ui_.find_all(control("quantity", code)).empty())
        lines.push_back(fmt::format("{}x{}", code, ui_.find(control("quantity", code)).value));
    return zr_base::text::join(lines, ",");
  }

  /// The form opens on the first step that the kept order lacks: its terms, its lines, or else its items.
  void reach_items_of_recovered() {
    if (!ui_.find_all("order-notes").empty()) return;
    if (!ui_.find_all("payment-type").empty()) {
      choose_payment(ui_, cash);
      next(ui_);
    }
    for (const auto code : products) take(ui_, code, std::to_string(1 + random_() % 9));
    next(ui_);
  }

  void take_order(const std::string& note) {
    // Lets the toast of the order before go, and leaves the order that it sent.
    ui_.advance(4s);
    ui_.key("Ctrl+1");
    reach_products(ui_);
    for (const auto code : products) take(ui_, code, std::to_string(1 + random_() % 9));
    next(ui_);
    ui_.fill("order-notes", note);
    confirm(note);
  }

  /// From the items, through the review.
  void confirm(const std::string& note) {
    const bool poisoned = note.starts_with("poisoned");
    const auto lines = content();
    const auto told_of = fmt::format("{} {}", note, lines);
    next(ui_);
    for (int attempt = 0;; ++attempt) {
      // A user's last change is some moments old by the time the order is confirmed, and so in the store: the
      // program writes what is kept a moment after each change, not at once, and a slow or busy disk makes that moment
      // longer. A kill in that moment falls before the confirm.
      zr_offline::flush_open_stores(std::chrono::minutes(1));
      say("confirming", told_of);
      // The poisoned order is taken first, before any cue, so that it reaches the outbox.
      if (!poisoned) cue::passing(offered_ || !confirmed_ ? "confirming recovered" : "confirming");
      confirmed_ = true;
      ui_.press("order-confirm");
      const auto told = verdict(note, lines);
      say(told, told_of);
      // Most users try again; some give up on an order that could not go.
      if (told == "failed" && !poisoned && random_() % 3 != 0 && attempt < 20) {
        ui_.advance(12s);
        continue;
      }
      if (told == "refused" || told == "failed") discard(note);
      return;
    }
  }

  std::string verdict(const std::string& note, const std::string& lines) const {
    if (ui_.shows(t_("desktop.offline.queued"))) return "queued";
    if (!form_is_open(ui_, t_)) {
      // A pass that sets aside another order at the same moment shows the same words.
      const bool kept_apart = ui_.shows(t_("orders.recovery.alreadyReceived")) && drafts_().contains({note, lines});
      return kept_apart ? "kept-apart" : "sent";
    }
    if (ui_.shows(t_("orders.rejection.customer_unavailable"))) return "refused";
    if (ui_.shows(t_("orders.form.failed")) || ui_.shows(t_("login.errors.offline"))) return "failed";
    return "puzzled";
  }

  void discard(const std::string& note) {
    ui_.key("Ctrl+1");
    if (ui_.shows(t_("orders.leave.discard"))) ui_.press(t_("orders.leave.discard"));
    say("discarded", note);
  }

  /// As a user who leaves the window alone: the passes of a server that is back, and the ten-minute one.
  void wait_for_passes() {
    ui_.advance(random_() % 2 ? 12s : 10min);
    for (int count = 1; count <= 10; ++count)
      if (ui_.shows(t_.plural("desktop.offline.sent", count))) say("passed", t_.plural("desktop.offline.sent", count));
    const auto refused = t_("desktop.offline.refused", {{"reason", ""}});
    if (ui_.shows(refused)) say("passed", refused);
  }

  Driver& ui_;
  const Translations& t_;
  std::mt19937 random_;
  unsigned seed_;
  DraftsRead drafts_;
  int turn_ = 0;
  int named_ = 0;
};

/// The order in progress as the store holds it, read before the program opens the store itself.
std::optional<zr_api::Draft> kept_order(zr_session::vault::Vault& vault, const zr_session::paths::Folders& folders,
                                        const zr_api::ApiClient& api) {
  const auto session = zr_session::vault::read_session(vault);
  if (!session || !*session) return std::nullopt;
  const auto& user = (*session)->user.id;
  const auto key = zr_session::vault::store_key(vault, user);
  if (!key) return std::nullopt;
  const zr_desktop::Backend backend{api, zr_offline::open_store(zr_session::paths::store_file(folders, user), *key)};
  return backend.store ? zr_offline::drafts::read_in_progress(backend) : std::nullopt;
}

int run(const std::vector<std::string>& arguments) {
  enum { home = 1, vault_file, url, seed, cue_text, times, grace, poisoned };
  cue::watch(arguments.at(cue_text), std::stoi(arguments.at(times)), std::stoi(arguments.at(grace)));

  const FakeDesktop desktop;
  const auto vault = std::make_shared<FileVault>(zr_base::to_path(arguments[vault_file]));
  const auto folders = zr_session::paths::Folders::under(zr_base::to_path(arguments[home]));
  // Short, so that an answer that stalls meets its time-out within the test.
  const zr_api::TransportSettings settings{.user_agent = std::string(zr_api::user_agent),
                                           .request_timeout = std::chrono::seconds(3)};
  const auto api = zr_api::ApiClient::create(zr_api::Url::parse(arguments[url]).value(), settings);
  if (!api) return EXIT_FAILURE;
  const auto kept = kept_order(*vault, folders, *api);

  const zr_desktop::app::StartFlags flags{
      .client = *api,
      .vault = vault,
      .folders = folders,
      .preferences = zr_session::json_file::load_preferences(zr_session::paths::preferences_json(folders)),
      .session = zr_session::vault::read_session(*vault).value_or(std::nullopt)};
  const Translations t(zr_core::parse_language(flags.preferences.language));
  Driver ui(zr_desktop::app::window_settings(false), [&] { return zr_desktop::app::make_program(flags); });
  ui.settle();
  say("opened");
  const auto saved_drafts = [&] {
    std::set<std::pair<std::string, std::string>> notes_and_lines;
    const auto session = zr_session::vault::read_session(*vault).value_or(std::nullopt);
    if (!session) return notes_and_lines;
    const auto key = zr_session::vault::store_key(*vault, session->user.id);
    if (!key) return notes_and_lines;
    const zr_desktop::Backend backend{
        *api, zr_offline::open_store(zr_session::paths::store_file(folders, session->user.id), *key)};
    for (const auto& draft : zr_offline::drafts::list_drafts(backend))
      notes_and_lines.insert({draft.notes, content_of(draft)});
    return notes_and_lines;
  };
  Taker taker(ui, t, std::stoul(arguments[seed]), saved_drafts);
  taker.recover(kept);
  taker.work(arguments[poisoned] == "1");
  return EXIT_FAILURE;
}

}  // namespace
}  // namespace zr_test

int main() {
  try {
    return zr_test::run(zr_platform::arguments());
  } catch (const std::exception& error) {
    // Such as a control that is not on the screen: the killer shows what was.
    zr_test::cue::say("stuck", zr_base::text::replace_all(error.what(), "\n", " | "));
    return EXIT_FAILURE;
  }
}
