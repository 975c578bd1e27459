#include "zr_offline/send.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "zr_api/procedures.h"
#include "zr_base/clock.h"
#include "zr_base/log.h"
#include "zr_base/record.h"
#include "zr_base/text.h"
#include "zr_offline/user_store.h"
#include "zr_store/lock_order.h"
#include "zr_store/outbox.h"

namespace zr_offline {
namespace {

namespace outbox = zr_store::outbox;
using zr_api::OutboxOperation;
using zr_api::PushResult;

/// How long an order waits for what the order form kept of it before it goes all the same.
constexpr std::chrono::seconds longest_wait_for_kept_order(5);

zr_api::Answer<PushResult> send(const zr_api::ApiClient& api, const outbox::NewEntry& entry,
                                const std::string& created_at) {
  const auto answer = ZR_TRY(zr_api::orders_sync_push(api, {{entry.id, entry.operation, entry.payload, created_at}}));
  const auto result = std::ranges::find(answer.results, entry.id, &PushResult::local_id);
  if (result != answer.results.end()) return *result;
  constexpr std::string_view procedure = "orders.syncPush";
  return zr_api::failed(procedure, zr_api::ApiError::decode(procedure, "no result for the operation"));
}

/// The order in progress, as confirmed, reaches the disk before the order leaves: should the program end before the
/// answer, the next start offers back what was confirmed, and not a moment before it. A store that cannot write does
/// not keep the order from the server.
void keep_confirmed(const Backend& backend) {
  auto* kept = kept_values(backend);
  if (kept && !kept->flush(longest_wait_for_kept_order))
    zr_base::log::warn("zr_desktop::offline", "the order in progress was not written before the order left");
}

/// A pass delivered it, and the server need not be asked.
bool delivered(const Backend& backend, const std::string& id) {
  return backend.store && backend.store->database.run(outbox::was_taken, id).value_or(false);
}

/// Its own outcome: told as a lost connection, the representative would take the order for one that waits to go.
PushResult unsaved(const outbox::NewEntry& entry, const zr_store::StoreError& error) {
  return {.local_id = entry.id,
          .status = "unsaved",
          .reason = error.text,
          .reason_code = error.is_disk_full() ? "disk_full" : "write_failed"};
}

/// Once the outbox has it on disk.
Fetched<PushResult> queue(const Backend& backend, const outbox::NewEntry& entry) {
  const auto& database = backend.store->database;
  // While the whole store is checked, it waits: the check's reading would keep it from leaving the log.
  const auto writing = database.writing();
  const auto queued = database.run(outbox::enqueue, entry);
  if (!queued) {
    zr_base::log::error("zr_desktop::offline", "an order could not be queued", {{"error", queued.error().text}});
    return unsaved(entry, queued.error());
  }
  // Only out of the write-ahead log does it count as queued: a damaged log would drop it unseen.
  const auto moved = database.run(outbox::move_out_of_log);
  if (moved) return PushResult{entry.id, "queued"};
  zr_base::log::error("zr_desktop::offline", "a queued order did not leave the write-ahead log",
                      {{"error", moved.error().text}});
  // Told as not saved only once it cannot go unseen; else it waits, and goes with the next pass.
  if (database.run(outbox::drop_pending, entry.id)) return unsaved(entry, moved.error());
  return PushResult{entry.id, "queued"};
}

Fetched<PushResult> send_or_queue(const Backend& backend, const outbox::NewEntry& entry,
                                  const std::string& created_at) {
  auto answer = send(backend.api, entry, created_at);
  // Queued also when its answer found no room to be read: the server may have taken it, as when an answer breaks off.
  const bool passing = !answer && answer.error().error_class == ApiErrorClass::Unavailable;
  const auto sent = checked(std::move(answer));
  if (sent && backend.store) {
    // A run that ended before it could tell may have queued it: that copy must not go after the server's verdict.
    if (const auto dropped = backend.store->database.run(outbox::drop_pending, entry.id); !dropped)
      zr_base::log::warn("zr_desktop::offline", "a queued copy of a sent order was not dropped",
                         {{"error", dropped.error().text}});
  }
  if (sent || !passing || !backend.store) return sent;
  return queue(backend, entry);
}

outbox::NewEntry order_entry(const std::string& local_id, const zr_api::OrderPayload& order,
                             const zr_api::Draft& draft) {
  auto entry = outbox::new_entry(local_id, OutboxOperation::CreateOrder, zr_base::to_json(order));
  entry.order_id = order.local_order_id;
  // The entry carries the mark; its copy is marked only should the server fail to say whether it holds the order.
  auto copy = draft;
  copy.may_be_at_server.reset();
  entry.draft = zr_base::to_json_text(copy);
  return entry;
}

/// A correction goes under an id of its own, and the refused order that it replaces tells whether one was taken.
zr_api::Answer<bool> held_at_server(const Backend& backend, const zr_api::OrderPayload& order,
                                    const zr_api::Draft& draft) {
  return draft.editing ? zr_api::holds_correction(backend.api, *draft.editing)
                       : zr_api::holds_order(backend.api, order.local_order_id);
}

/// When the server cannot tell, the order is queued, and the outbox asks again before it goes.
Fetched<PushResult> unless_held(const Backend& backend, const std::string& local_id, const zr_api::OrderPayload& order,
                                const zr_api::Draft& draft) {
  if (delivered(backend, order.local_order_id)) return PushResult{local_id, "known"};
  const auto held = checked(held_at_server(backend, order, draft));
  if (held)
    return *held ? PushResult{local_id, "known"}
                 : send_or_queue(backend, order_entry(local_id, order, draft), order.created_at);
  if (held.error() == ApiErrorClass::Unauthorized || !backend.store) return zr_base::fail(held.error());
  // Not sent before the server can tell: it would take the order for a repeat and answer as if it had taken it now.
  // The outbox asks it again before the order goes.
  auto entry = order_entry(local_id, order, draft);
  entry.may_be_at_server = true;
  return queue(backend, entry);
}

/// Whether an earlier run confirmed the operation and the outbox has it, waiting or taken.
bool in_outbox(const Backend& backend, const std::string& id) {
  return backend.store && backend.store->database.run(outbox::holds_entry, id).value_or(true);
}

/// An order that an earlier run queued may go with any pass, and the server would then take this version for a repeat
/// of that one: it is asked first, and no pass runs until this version is sent or queued.
Fetched<PushResult> unless_held_by_then(const Backend& backend, const std::string& local_id,
                                        const zr_api::OrderPayload& order, const zr_api::Draft& draft) {
  const zr_store::RankedLock no_pass(backend.store->sync_pass, zr_store::LockRank::SyncPass);
  return unless_held(backend, local_id, order, draft);
}

}  // namespace

Fetched<PushResult> send_or_queue(const Backend& backend, const std::string& local_id,
                                  const zr_api::OrderPayload& order, const zr_api::Draft& draft) {
  keep_confirmed(backend);
  if (in_outbox(backend, local_id)) return unless_held_by_then(backend, local_id, order, draft);
  return send_or_queue(backend, order_entry(local_id, order, draft), order.created_at);
}

Fetched<PushResult> send_or_queue(const Backend& backend, const std::string& local_id,
                                  const zr_api::ProposalPayload& registration) {
  return send_or_queue(backend,
                       outbox::new_entry(local_id, OutboxOperation::CreateCustomer, zr_base::to_json(registration)),
                       zr_base::clock::iso_timestamp(zr_base::clock::now()));
}

std::optional<bool> holds_order(const Backend& backend, const std::string& id) {
  if (delivered(backend, id)) return true;
  const auto held = checked(zr_api::holds_order(backend.api, id));
  return held ? std::optional(*held) : std::nullopt;
}

namespace {

/// A product, its quantity and its discount. The product is none where the office's answer does not name it.
using Content = std::tuple<std::optional<std::int64_t>, double, double>;

/// Whether the office's lines are the kept ones. A line whose product the answer leaves unnamed stands for a kept line
/// of any product with its quantity and discount, so that an answer that says less is not taken for another order.
bool same_lines(std::vector<Content> held, std::vector<Content> ours) {
  if (held.size() != ours.size()) return false;
  std::vector<Content> unnamed;
  for (auto& line : held) {
    if (!std::get<0>(line)) {
      unnamed.push_back(line);
      continue;
    }
    const auto found = std::ranges::find(ours, line);
    if (found == ours.end()) return false;
    ours.erase(found);
  }
  for (const auto& [_, quantity, discount] : unnamed) {
    const auto found = std::ranges::find_if(
        ours, [&](const Content& line) { return std::get<1>(line) == quantity && std::get<2>(line) == discount; });
    if (found == ours.end()) return false;
    ours.erase(found);
  }
  return true;
}

/// Whether the office's order differs from the kept one in anything the form lets the user change that the answer
/// carries: kind, branch, customer, payment type, notes and lines. What the answer leaves out cannot differ.
bool differs(const zr_api::OrderDetail& detail, const zr_api::Draft& kept) {
  const auto text_of = [](const auto& value) { return zr_base::to_json(value).template get<std::string>(); };
  const auto& held = detail.order;
  if (held.kind && *held.kind != text_of(kept.kind)) return true;
  if (held.branch && (!kept.branch || *held.branch != text_of(*kept.branch))) return true;
  if (detail.context.customer.code && (!kept.customer || *detail.context.customer.code != kept.customer->code))
    return true;
  if (detail.context.payment_type && std::to_string(detail.context.payment_type->code) != kept.payment_type_code)
    return true;
  const auto notes = [](std::string_view text) { return std::string(zr_base::text::trim(text)); };
  if (notes(held.notes.value_or("")) != notes(kept.notes)) return true;
  std::vector<Content> office, ours;
  for (const auto& item : detail.items) {
    const auto product = detail.context.products.find(item.product_sk_id);
    office.emplace_back(product == detail.context.products.end() ? std::nullopt : std::optional(product->second.code),
                        item.quantity, item.discount);
  }
  for (const auto& line : kept.lines)
    ours.emplace_back(line.sankhya_product_code, static_cast<double>(line.quantity), line.discount);
  return !same_lines(std::move(office), std::move(ours));
}

}  // namespace

std::optional<bool> holds_another_version(const Backend& backend, const zr_api::Draft& kept) {
  const auto detail = zr_api::orders_get(backend.api, kept.id);
  if (!detail) {
    call_failed(detail.error());
    return std::nullopt;
  }
  return differs(*detail, kept);
}

std::optional<bool> holds_correction(const Backend& backend, const std::string& order_id) {
  const auto held = zr_api::holds_correction(backend.api, order_id);
  if (held) return *held;
  call_failed(held.error());
  return std::nullopt;
}

Fetched<PushResult> send_unless_held(const Backend& backend, const std::string& local_id,
                                     const zr_api::OrderPayload& order, const zr_api::Draft& draft) {
  keep_confirmed(backend);
  if (in_outbox(backend, local_id)) return unless_held_by_then(backend, local_id, order, draft);
  return unless_held(backend, local_id, order, draft);
}

zr_base::Result<std::vector<OutboxOrder>> queued_orders(const Backend& backend) {
  if (!backend.store) return {};
  auto rows = backend.store->database.run(outbox::pending);
  if (!rows) return zr_base::fail(rows.error().text);
  std::vector<OutboxOrder> orders;
  for (auto& row : *rows)
    if (row.operation == zr_base::enum_name(OutboxOperation::CreateOrder))
      orders.push_back({.id = std::move(row.id),
                        .order_id = std::move(row.order_id),
                        .payload = std::move(row.payload),
                        .created_at = std::move(row.created_at),
                        .draft = std::move(row.draft),
                        .may_be_at_server = row.may_be_at_server});
  return orders;
}

}  // namespace zr_offline
