#pragma once

#include <stop_token>

#include "zr_offline/backend.h"

namespace zr_offline {

struct Refusal {
  /// "create_order" or "create_customer"
  std::string operation;
  std::optional<std::string> reason_code;
  std::optional<std::string> reason;

  /// Given back because the server would not say whether it holds the order: not refused, and it may be there.
  bool is_unknown() const;

  bool operator==(const Refusal&) const = default;
};

/// Draft operations are in none of its counts but `drafts_changed`.
struct SyncReport {
  /// How many the server took from the outbox.
  std::uint64_t sent = 0;
  /// Each distinct one, in the server's order.
  std::vector<Refusal> refusals;
  /// Orders not sent, as the server holds the first version that an earlier run sent: the changed one came back as a
  /// draft of its own.
  std::uint64_t held = 0;
  /// None when it could not be read: the last count then stands.
  std::optional<std::uint64_t> pending;
  /// Saved drafts added, replaced or removed, with those of refused orders that came back.
  std::uint64_t drafts_changed = 0;
  bool offline = false;
  bool unauthorized = false;
  /// An answer of the pass came but was not read, being longer, deeper or larger than any that the program reads.
  bool unreadable = false;
  /// Why the store takes no writes, when it takes none: then nothing was sent or pulled, as the store could not have
  /// marked what went, which would have gone again with every pass.
  std::optional<std::string> unwritable;
};

/// Pushes the outbox, pulls what an order is made of, and exchanges drafts. It blocks, also while another pass runs
/// on the same store. What it did is reported even when it ends `offline` or `unauthorized`. A store that takes no
/// writes is only counted.
SyncReport sync_pass(const Backend& backend);

/// Makes again, on a connection of its own, what the searches hold in memory of the store as a pass left it, so that
/// they answer at once; until then they answer by the store's statements, as exactly. Run after the pass, whose report
/// does not wait for it: at thirty times the large set it takes about a second. It blocks.
void hold_searched(const Backend& backend, std::stop_token stop = {});

/// Whether a draft operation was queued since the last pass began.
bool is_draft_queued(const Backend& backend);

}  // namespace zr_offline
