/*
 * Scripts server faults, kills a child process soon after its cue, then syncs what is left and
 * checks the database. Faults are scripted before the child starts; syncing and checking follow
 * its last kill. Random choices come from the caller's generator, so one seed repeats them.
 */
#include "processes/kills.h"

#include <algorithm>
#include <thread>

#include <gmock/gmock.h>

#include "support/store.h"
#include "zr_base/json.h"
#include "zr_base/text.h"
#include "zr_offline/sync.h"
#include "zr_offline/user_store.h"
#include "zr_platform/environment.h"

namespace zr_test::kills {

using namespace testing;

unsigned setting(const char* name, unsigned otherwise) {
  const auto text = zr_platform::environment(name);
  return text ? std::stoul(*text) : otherwise;
}

void script_faults(BackOffice& office, std::mt19937& random, std::initializer_list<const char*> targets, int each) {
  // The empty last entry is the case without a fault. A draw of 9 over these seven gives 9 % 7 =
  // 2, the drop before taking.
  const Fault faults[] = {{.status = 503},
                          {.status = 502, .body = R"({"message":"Bad Gateway"})"},
                          {.drop = Drop::BeforeTaking},
                          {.drop = Drop::AfterTaking},
                          {.drop = Drop::Midway},
                          {.drip = true},
                          {}};
  for (const char* target : targets)
    for (int count = 0; count < each; ++count) office.fault(target, faults[random() % std::size(faults)]);
}

bool kill_after_cue(zr_platform::Child& program, std::mt19937& random, std::chrono::microseconds pause,
                    const std::function<void(const std::string&, const std::string&)>& hear) {
  // Hears "sent 42" as "sent" and "42", and a bare "now" with an empty rest, so the cue reaches
  // `hear` too. False means that the output has ended.
  const auto listen = [&](bool& cued) {
    const auto line = program.read_line();
    if (!line) return false;
    const auto blank = line->find(' ');
    const auto word = line->substr(0, blank);
    cued = cued || word == "now";
    hear(word, blank == std::string::npos ? "" : line->substr(blank + 1));
    return true;
  };
  bool cued = false;
  while (!cued)
    if (!listen(cued)) return false;
  // The added one includes `pause` itself and avoids a division by zero when it is zero.
  std::this_thread::sleep_for(std::chrono::microseconds(random() % (pause.count() + 1)));
  // Lines written before the death are still read afterwards, since the caller checks all that was
  // reported.
  program.kill();
  while (listen(cued)) continue;
  return true;
}

void sync_until_empty(const zr_desktop::Backend& backend, std::string_view failing) {
  constexpr int most_passes = 20;
  // With `failing` as "poisoned", a draft save that holds the word does not count as waiting, but
  // an order that holds it does.
  const auto waits = [&](const zr_store::outbox::OutboxRow& row) {
    return !zr_store::outbox::is_draft_operation(row.operation) || failing.empty() ||
           !zr_base::text::contains(zr_base::json_text(*row.payload), failing);
  };
  for (int pass = 0; pass < most_passes; ++pass) {
    zr_offline::sync_pass(backend);
    if (!zr_offline::is_draft_queued(backend) &&
        std::ranges::none_of(must(backend.store->database.run(zr_store::outbox::pending)), waits))
      return;
  }
  ADD_FAILURE() << "the outbox never emptied; a draft queued: " << zr_offline::is_draft_queued(backend) << "; waiting: "
                << PrintToString(column(backend.store->database,
                                        "select operation || ' ' || id || ' marked ' || may_be_at_server || ' tried ' "
                                        "|| attempts || ' ' || coalesce(last_error, '') from local_outbox "
                                        "where status = 'pending'"));
}

void expect_whole(const zr_store::Store& database) {
  // A sound file gives the single row "ok" here, but no rows at all in the cipher's check below.
  EXPECT_THAT(column(database, "select * from pragma_integrity_check"), ElementsAre("ok"));
  EXPECT_THAT(must(database.run([](zr_store::Connection& connection) {
                return connection.rows("pragma cipher_integrity_check", {},
                                       [](zr_store::Row& row) { return row.text(0); });
              })),
              IsEmpty());
}

}  // namespace zr_test::kills
