#include "zr_store/kv.h"

#include <algorithm>
#include <utility>

#include "zr_base/clock.h"
#include "zr_base/log.h"
#include "zr_store/room.h"

namespace zr_store::kv {
namespace {

/// The mark of the last copy beside the store whose values the store took, written with them: a copy that could not
/// be removed then is not taken again over what changed after.
constexpr std::string_view taken_copy_key = "zr_store.kept-copy-taken";

Stored<> write_batch(Connection& connection, const Changes& batch) {
  const auto now = zr_base::clock::now();
  return connection.transaction([&]() -> Stored<> {
    for (const auto& [key, value] : batch.values) ZR_TRY(write(connection, key, value, now));
    for (const auto& entry : batch.queued) ZR_TRY(outbox::enqueue(connection, entry));
    return {};
  });
}

}  // namespace

Stored<> write(Connection& connection, const std::string& key, const std::optional<std::string>& value,
               std::int64_t millis) {
  if (!value) return connection.execute("delete from local_kv where key = ?1", {key});
  return connection.execute(
      "insert into local_kv (key, value, updated_at) values (?1, ?2, ?3) "
      "on conflict(key) do update set value = excluded.value, updated_at = excluded.updated_at",
      {key, *value, millis});
}

void Changes::append(Changes later) {
  for (auto& [key, value] : later.values) values[key] = std::move(value);
  std::ranges::move(later.queued, std::back_inserter(queued));
}

Stored<std::unique_ptr<KeptValues>> KeptValues::load(Store store) {
  Map values;
  ZR_TRY(store.run([&](Connection& connection) {
    return connection.execute("select key, value from local_kv", {},
                              [&](Row& row) { values[row.text(0)] = row.text(1); });
  }));
  // What a full disk kept from the store when the program last ran is newer than the store's rows. It is written
  // first, and stays beside the store until it is.
  Changes unwritten;
  auto mark = room::copy_mark(store.path());
  if (const auto taken = values.find(taken_copy_key); mark && taken != values.end() && taken->second == *mark) {
    zr_base::log::warn("zr_store::kv", "the kept values beside the store were taken already");
    room::remove_copy(store.path());
    mark.reset();
  } else if (auto copy = mark ? room::read_copy(store.path(), store.key()) : std::nullopt) {
    zr_base::log::warn("zr_store::kv", "the kept values written beside the store are taken back",
                       {{"values", std::ssize(*copy)}});
    for (const auto& [key, value] : *copy) {
      if (value)
        values[key] = *value;
      else
        values.erase(key);
    }
    unwritten.values = std::move(*copy);
  }
  // A copy that does not open stays where it is, and is no copy of what waits.
  if (unwritten.empty()) mark.reset();
  const bool lost = room::is_marked_unwritten(store.path());
  if (lost) zr_base::log::warn("zr_store::kv", "the kept values may lack changes that the disk refused");
  try {
    return std::unique_ptr<KeptValues>(
        new KeptValues(std::move(store), std::move(values), std::move(unwritten), std::move(mark), lost));
  } catch (const std::system_error& no_thread) {
    return zr_base::fail(StoreError::task(no_thread.what()));
  }
}

KeptValues::KeptValues(Store store, Map values, Changes unwritten, std::optional<std::string> copy_mark,
                       bool lost_changes)
    : store_(std::move(store)),
      values_(std::move(values)),
      unwritten_(std::move(unwritten)),
      asked_(unwritten_.empty() ? 0 : 1),
      copy_mark_(std::move(copy_mark)),
      lost_changes_(lost_changes),
      noted_unwritten_(lost_changes),
      writer_([this] { writer_loop(); }) {}

KeptValues::~KeptValues() {
  {
    const std::lock_guard lock(mutex_);
    closing_ = true;
    ++asked_;
  }
  changed_.notify_all();
  writer_.join();
}

std::optional<std::string> KeptValues::get(std::string_view key) const {
  const std::lock_guard lock(mutex_);
  const auto found = values_.find(key);
  return found == values_.end() ? std::nullopt : std::optional(found->second);
}

void KeptValues::set(std::string_view key, std::string value) { apply({{{std::string(key), std::move(value)}}}); }

void KeptValues::remove(std::string_view key) { apply({{{std::string(key), std::nullopt}}}); }

void KeptValues::apply(Changes changes) {
  const std::lock_guard lock(mutex_);
  for (const auto& [key, value] : changes.values) {
    if (value)
      values_[key] = *value;
    else
      values_.erase(key);
  }
  unwritten_.append(std::move(changes));
  ++asked_;
  changed_.notify_all();
}

void KeptValues::write_all_again() {
  const std::lock_guard lock(mutex_);
  Changes all;
  for (const auto& [key, value] : values_) all.values.emplace(key, value);
  unwritten_.append(std::move(all));
  ++asked_;
  changed_.notify_all();
}

bool KeptValues::flush(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  const auto number = ++asked_;
  changed_.notify_all();
  changed_.wait_for(lock, timeout, [&] { return attempted_ >= number; });
  return committed_ >= number;
}

bool KeptValues::flush_until_tried() {
  std::unique_lock lock(mutex_);
  const auto number = ++asked_;
  changed_.notify_all();
  changed_.wait(lock, [&] { return attempted_ >= number; });
  return committed_ >= number;
}

bool KeptValues::is_failing() const {
  const std::lock_guard lock(mutex_);
  return committed_ < attempted_;
}

std::optional<StoreError> KeptValues::failure() const {
  const std::lock_guard lock(mutex_);
  return committed_ < attempted_ ? failure_ : std::nullopt;
}

void KeptValues::forget_lost_changes() {
  const std::lock_guard lock(mutex_);
  if (!lost_changes_ || forget_after_) return;
  forget_after_ = ++asked_;
  changed_.notify_all();
}

void KeptValues::writer_loop() {
  std::unique_lock lock(mutex_);
  while (!closing_ || attempted_ < asked_) {
    const auto asked = [&] { return attempted_ < asked_; };
    if (committed_ < attempted_ && !unwritten_.empty()) {
      if (!changed_.wait_for(lock, retry_while_failing, asked)) ++asked_;
    } else {
      changed_.wait(lock, asked);
    }
    const auto number = asked_;
    auto batch = std::exchange(unwritten_, {});
    lock.unlock();
    auto written = batch.empty() ? Stored<>{} : commit(batch);
    lock.lock();
    if (written) {
      committed_ = number;
      failure_.reset();
      // Everything asked so far is in the store. The note found at the opening stays until its word has been kept.
      const bool keeps_note = lost_changes_ && !(forget_after_ && number >= *forget_after_);
      if (noted_unwritten_ && !keeps_note) {
        room::clear_unwritten(store_.path());
        noted_unwritten_ = false;
      }
    } else {
      failure_ = std::move(written.error());
      batch.append(std::move(unwritten_));
      unwritten_ = std::move(batch);
    }
    attempted_ = number;
    changed_.notify_all();
  }
}

Stored<> KeptValues::commit(const Changes& batch) {
  // Entries of the outbox wait for the check of the whole store; the values alone need not.
  std::optional<Store::Writing> writing;
  if (!batch.queued.empty()) writing.emplace(store_.writing());
  // The store records which copy it took together with the copy's values.
  Changes marked;
  if (copy_mark_) {
    marked = batch;
    marked.values[std::string(taken_copy_key)] = *copy_mark_;
  }
  auto written = store_.run(write_batch, copy_mark_ ? marked : batch);
  if (written) {
    told_failing_ = false;
    if (std::exchange(copy_mark_, std::nullopt)) room::remove_copy(store_.path());
    // The room given to a full disk is taken again once the disk has it to spare, at most once a minute.
    if (const auto now = std::chrono::steady_clock::now(); now >= next_room_check_) {
      next_room_check_ = now + std::chrono::minutes(1);
      if (!room::is_taken(store_.path())) room::take(store_.path());
    }
    return written;
  }
  // The writer tries again every few seconds while the store refuses, as on a folder that cannot be written: once is
  // enough for the log, and for the note beside the store, until a write goes through.
  const bool first_failure = !std::exchange(told_failing_, true);
  if (first_failure)
    zr_base::log::warn("zr_store::kv", "a kept value was not written", {{"error", written.error().text}});
  // Each attempt holds all that still waits, so the copy replaces the one before. The room goes to it: a program that
  // ends before the disk has room again still offers the order in progress at the next start.
  if (batch.values.empty()) return written;
  if (written.error().is_disk_full()) {
    room::give_back(store_.path());
    if (room::write_copy(store_.path(), store_.key(), batch.values)) {
      copy_mark_ = room::copy_mark(store_.path());
      // The copy holds all that waits, unless the note is one found at the opening, which stays until forgotten.
      if (noted_unwritten_ && !lost_changes_) {
        room::clear_unwritten(store_.path());
        noted_unwritten_ = false;
      }
      return written;
    }
  }
  // Neither here nor beside: a program that ends now loses these changes, and the next start must not say otherwise.
  // A note that could not be written is tried again at the next failure.
  if (!noted_unwritten_) noted_unwritten_ = room::mark_unwritten(store_.path(), first_failure);
  return written;
}

}  // namespace zr_store::kv
