// The whole application, killed while its user takes orders in its window. ZR_KILLS=200 gives the long form, and
// ZR_KILLS_SEED other choices.

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "processes/kills.h"
#include "support/file_vault.h"
#include "support/orders.h"
#include "support/store.h"
#include "zr_api/auth.h"
#include "zr_base/path.h"
#include "zr_base/text.h"
#include "zr_offline/drafts/drafts.h"
#include "zr_offline/store.h"
#include "zr_offline/user_store.h"
#include "zr_session/paths.h"

namespace zr_test {
namespace {

using namespace testing;
using namespace kills;
using Figures = std::map<std::string, std::size_t>;

constexpr Moment sending{"sending", "confirming", 3};
/// The order offered back, changed and confirmed, while its look-up is on its way.
constexpr Moment recovered_look_up{"a recovered order's look-up", "recovered", 1};
constexpr Moment queueing_soon{queueing.name, queueing.sql, 2};
constexpr Moment verdict_soon{verdict.name, verdict.sql, 2};
constexpr Moment moments_of_a_user[] = {sending, recovered_look_up, queueing_soon, keeping, sending,      verdict_soon,
                                        sending, anywhere,          keeping,       sending, queueing_soon};
/// The run in which the poisoned order is taken, first of all.
constexpr std::size_t poisoning = 0;

/// What the user was told, or what the program did, in one of its runs.
struct Told {
  std::string word;
  std::string content;
  std::size_t run;
};

/// Words after which the order has left the form.
bool is_told(const std::string& word) {
  return word == "sent" || word == "queued" || word == "refused" || word == "failed" || word == "kept-apart" ||
         word == "held";
}

/// CODExQUANTITY of each line, as the taker writes them.
std::string content_of(const nlohmann::json& payload) {
  std::vector<std::string> lines;
  for (const auto& item : payload.at("items"))
    lines.push_back(
        fmt::format("{}x{}", item.at("sankhyaProductCode").get<std::int64_t>(), item.at("quantity").get<double>()));
  return zr_base::text::join(lines, ",");
}
using zr_test::content_of;

/// One representative's machine, from the first sign-in through the kills to the last sync.
class User {
 public:
  explicit User(unsigned seed) : random_(seed), seed_(seed) {
    FileVault vault(vault_file_);
    const auto api = must(zr_api::ApiClient::create(*zr_api::Url::parse(office_.url())));
    const auto session = must(zr_api::auth::sign_in(api, seeded::rep, BackOffice::password()));
    user_id_ = session.user.id;
    EXPECT_TRUE(zr_session::vault::keep_session(vault, session));
  }

  void kill_at(const Moment& moment) {
    SCOPED_TRACE(fmt::format("{}, run {}", moment.name, runs_));
    office_.heal();
    // Stays in the outbox once it is queued there, and makes every push that holds it fail.
    office_.fault({"orders.syncPush", "poisoned"}, {.status = 503}, 2);
    office_.answer_error({"orders.syncPush", "poisoned"}, "INTERNAL_SERVER_ERROR", always);
    const bool looks_up_recovered = std::string_view(moment.sql) == recovered_look_up.sql;
    if (looks_up_recovered) {
      // The start cannot tell whether the server holds the order, which is offered back; the look-up of its
      // confirmation is then held until the kill.
      office_.fault("orders.get", {.status = 503});
      office_.fault("orders.get", {.hold = true});
    }
    script_faults(office_, random_, {"orders.syncPush", "orders.syncPull", "orders.get"}, 20);
    if (random_() % 2 == 0) office_.refuse_next_push("customer_unavailable");

    constexpr unsigned longest_grace = 12;
    const bool by_act = std::string_view(moment.sql) == "confirming" || looks_up_recovered;
    auto taker = must(zr_platform::Child::start(
        {zr_base::to_path(ZR_PROGRAM),
         {zr_base::to_utf8(folder_.path() / "home"), zr_base::to_utf8(vault_file_), office_.url(),
          std::to_string(random_()), moment.sql, std::to_string(1 + random_() % moment.within),
          std::to_string(random_() % longest_grace), runs_ == poisoning ? "1" : "0"}}));
    // After a press of the confirm button, a kill falls while the answer is on its way, or after it came.
    const auto pause = by_act ? std::chrono::microseconds(1'500'000) : std::chrono::microseconds(2000);
    ASSERT_TRUE(kill_after_cue(taker, random_, pause, [&](const std::string& word, const std::string& rest) {
      if (std::getenv("ZR_KILLS_TELL")) fmt::print("{} {}: {} {}\n", seed_, runs_, word, rest);
      const auto blank = rest.find(' ');
      const auto note = rest.substr(0, blank);
      told_[note].push_back({word, blank == std::string::npos ? "" : rest.substr(blank + 1), runs_});
      if (word == "passed") ++passes_told_;
      if (word == "stuck") ADD_FAILURE() << "the window taker is stuck: " << rest;
    })) << "the window taker ended by itself";
    ++runs_;
  }

  void sync_and_check(Figures& figures) {
    office_.heal();
    office_.answer_error({"orders.syncPush", "poisoned"}, "INTERNAL_SERVER_ERROR", always);
    FileVault vault(vault_file_);
    const auto folders = zr_session::paths::Folders::under(folder_.path() / "home");
    const zr_desktop::Backend backend{client_of(office_),
                                      zr_offline::open_store(zr_session::paths::store_file(folders, user_id_),
                                                             must(zr_session::vault::store_key(vault, user_id_)))};
    ASSERT_TRUE(backend.store);
    // The poisoned order comes back as a draft, and its saves meet the same failure.
    sync_until_empty(backend, "poisoned");
    expect_whole(backend.store->database);
    check(backend, figures);
  }

 private:
  void check(const zr_desktop::Backend& backend, Figures& figures) {
    std::map<std::string, std::vector<std::string>> at_server;
    for (const auto& order : office_.orders())
      at_server[order.payload->value("notes", "")].push_back(content_of(*order.payload));
    std::set<std::pair<std::string, std::string>> drafts;
    for (const auto& draft : zr_offline::drafts::list_drafts(backend)) drafts.insert({draft.notes, content_of(draft)});
    const auto given_back = column(backend.store->database,
                                   "select json_extract(payload, '$.notes') from local_outbox where status = 'failed'");
    const auto in_progress = zr_offline::drafts::read_in_progress(backend);
    // The server took them, or they wait for it.
    const auto gone_or_going = column(backend.store->database,
                                      "select json_extract(payload, '$.notes') from local_outbox where operation = "
                                      "'create_order' and status <> 'failed'");

    for (const auto& [note, events] : told_) {
      if (note.empty() || note == "now" || note == "opened") continue;
      SCOPED_TRACE(note);
      const auto& held = at_server[note];
      const auto holds = [&](const std::string& content) { return std::ranges::count(held, content) == 1; };
      EXPECT_LE(held.size(), 1u) << "doubled";
      if (note.starts_with("poisoned")) {
        EXPECT_THAT(held, IsEmpty());
      }
      bool cut_off = false;
      for (std::size_t at = 0; at < events.size(); ++at) {
        const auto& [word, content, run] = events[at];
        const bool last = at + 1 == events.size();
        ++figures["told " + word];
        if (word == "sent") {
          EXPECT_TRUE(holds(content)) << "told sent: " << content;
        }
        if (word == "held") {
          EXPECT_THAT(held, SizeIs(1)) << "told held";
        }
        if (word == "kept-apart") {
          EXPECT_THAT(held, SizeIs(1)) << "told kept apart";
          EXPECT_THAT(drafts, Contains(std::pair{note, content})) << "told kept apart";
        }
        if (word == "queued") {
          // The program can end after it told so and before it forgot the order in progress: the next start offers
          // it back, and what its user confirms then waits in its place.
          const bool confirmed_again = std::ranges::any_of(
              events.begin() + at + 1, events.end(),
              [&](const Told& later) { return later.word == "confirming" && later.run > run && holds(later.content); });
          EXPECT_TRUE(holds(content) || confirmed_again ||
                      (std::ranges::count(given_back, note) && drafts.contains(std::pair{note, content})))
              << "told queued: " << content << ", the server holds " << testing::PrintToString(held);
        }
        if (word == "unoffered" || word == "puzzled") ADD_FAILURE() << word;
        if (word == "confirming") {
          const bool answered = !last && is_told(events[at + 1].word) && events[at + 1].run == run;
          if (!answered) {
            cut_off = true;
            ++figures["confirmed, then killed"];
            // Nothing is lost: the server has it, or the next start finds it kept.
            const bool kept_later = std::ranges::any_of(events.begin() + at + 1, events.end(),
                                                        [](const Told& later) { return later.word == "kept"; });
            EXPECT_TRUE(!held.empty() || kept_later || (in_progress && in_progress->notes == note))
                << "confirmed and lost";
          }
        }
        if (word == "discarded" && last) {
          // What could not be sent and was then discarded does not go behind the user's back.
          EXPECT_THAT(gone_or_going, Not(Contains(note))) << "discarded, yet sent from the outbox";
          if (!cut_off) {
            EXPECT_THAT(held, IsEmpty()) << "discarded";
          }
        }
      }
    }
    figures["orders at the server"] += office_.orders().size();
    figures["sync toasts seen"] += passes_told_;
  }

  BackOffice office_;
  std::mt19937 random_;
  unsigned seed_;
  TempDir folder_;
  const std::filesystem::path vault_file_ = folder_ / "vault.json";
  std::string user_id_;
  std::size_t runs_ = 0;
  std::size_t passes_told_ = 0;
  /// By the order's notes, in the order told.
  std::map<std::string, std::vector<Told>> told_;
};

TEST(WindowKills, LoseNoOrderAndTellOnlyWhatTheServerHolds) {
  const unsigned first_seed = setting("ZR_KILLS_SEED", 1);
  const unsigned kills = setting("ZR_KILLS", 4);
  const auto started = std::chrono::steady_clock::now();
  Figures figures;
  for (unsigned seed = first_seed, done = 0; done < kills; ++seed) {
    SCOPED_TRACE(fmt::format("ZR_KILLS_SEED={}", seed));
    User user(seed);
    for (const auto& moment : moments_of_a_user) {
      if (done == kills) break;
      ASSERT_NO_FATAL_FAILURE(user.kill_at(moment));
      ++figures[fmt::format("kills: {}", moment.name)];
      ++done;
    }
    user.sync_and_check(figures);
  }
  for (const auto& [name, count] : figures) fmt::print("{:6} {}\n", count, name);
  fmt::print("{:6} s\n",
             std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count());
  EXPECT_GT(figures["told sent"] + figures["told queued"], 0u);
}

}  // namespace
}  // namespace zr_test
