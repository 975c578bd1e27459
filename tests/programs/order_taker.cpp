// Takes orders, saves drafts and syncs as the order form and the shell do, until it is killed.
// Usage: order_taker STORE KEY URL TOKEN SEED CUE TIMES GRACE
//
// It prints what the user would have been told: "sent ID", "queued ID", "refused ID", "failed ID", "saved ID", or
// "known ID" for an order that an earlier run had sent before it was killed.
// When SQL that holds CUE is about to run for the TIMES-th time it prints "now", and GRACE statements later it stands
// still. So the kill falls near the cue however late the killer wakes.

#include <random>

#include "programs/cue.h"
#include "support/orders.h"
#include "zr_base/clock.h"
#include "zr_base/path.h"
#include "zr_offline/drafts/drafts.h"
#include "zr_offline/send.h"
#include "zr_offline/store.h"
#include "zr_offline/sync.h"
#include "zr_offline/user_store.h"
#include "zr_platform/environment.h"

namespace zr_desktop {
namespace {

using zr_test::cue::say;

constexpr int most_turns = 200;
constexpr std::int64_t inactive_customer = 1003;

zr_api::Draft new_draft(const std::string& id) {
  return zr_test::draft_of_mugs(id, zr_base::clock::iso_timestamp(zr_base::clock::now()));
}

void save(const zr_offline::Backend& backend, const zr_api::Draft& draft) {
  if (zr_offline::drafts::save_draft(backend, draft) && backend.store->kept->flush(std::chrono::minutes(1)))
    say("saved", draft.id);
}

void confirm(const zr_offline::Backend& backend, const zr_api::Draft& draft, bool resumed, bool recovered = false) {
  auto order = zr_test::order_of_mugs(draft.id);
  order.customer.sankhya_customer_code = draft.customer->code;
  zr_offline::drafts::keep_in_progress(backend, draft);
  // As the window does with an order that it offers back: an earlier run may have sent it.
  const auto verdict = recovered ? zr_offline::send_unless_held(backend, draft.id, order, draft)
                                 : zr_offline::send_or_queue(backend, draft.id, order, draft);
  if (!verdict) return say("failed", draft.id);
  say(verdict->is_rejected() ? "refused"
      : verdict->is_queued() ? "queued"
      : verdict->is_known()  ? "known"
                             : "sent",
      draft.id);
  zr_offline::drafts::clear_in_progress(backend);
  if (resumed && !verdict->is_rejected()) zr_offline::drafts::delete_draft(backend, draft.id);
}

void take_order(const zr_offline::Backend& backend, const std::string& number, std::mt19937& random) {
  if (const auto recovered = zr_offline::drafts::read_in_progress(backend))
    return confirm(backend, *recovered, false, true);
  const bool refusable = random() % 4 == 0;
  auto draft = new_draft((refusable ? "refusable-" : "order-") + number);
  if (refusable) draft.customer->code = inactive_customer;
  const bool resumed = random() % 3 == 0 && zr_offline::drafts::save_draft(backend, draft);
  confirm(backend, draft, resumed);
}

void work(const zr_offline::Backend& backend, const std::string& seed) {
  std::mt19937 random(std::stoul(seed));
  for (int turn = 0; turn < most_turns; ++turn) {
    const auto number = fmt::format("{}-{}", seed, turn);
    switch (random() % 6) {
      case 0: zr_offline::sync_pass(backend); break;
      case 1: save(backend, new_draft("draft-" + number)); break;
      default: take_order(backend, number, random);
    }
  }
}

int run(const std::vector<std::string>& arguments) {
  enum { store_path = 1, key, url, token, seed, cue_text, times, grace };
  zr_test::cue::watch(arguments.at(cue_text), std::stoi(arguments.at(times)), std::stoi(arguments.at(grace)));

  // Short, so that an answer that stalls meets its time-out within the test.
  const zr_api::TransportSettings settings{.user_agent = std::string(zr_api::user_agent),
                                           .request_timeout = std::chrono::seconds(3)};
  const auto api = zr_api::ApiClient::create(zr_api::Url::parse(arguments[url]).value(), settings);
  const auto store = zr_offline::open_store(zr_base::to_path(arguments[store_path]), arguments[key]);
  if (!api || !store || !store->kept) return EXIT_FAILURE;
  say("opened");
  work({api->with_token(arguments[token]), store}, arguments[seed]);
  return EXIT_FAILURE;
}

}  // namespace
}  // namespace zr_desktop

int main() { return zr_desktop::run(zr_platform::arguments()); }
