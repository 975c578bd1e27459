#pragma once

// What the kill tests share: the moments a kill falls at, the faults of the server, the killing and the checks of what
// is left. ZR_KILLS gives the number of kills, ZR_KILLS_SEED other choices, and ZR_KILLS_WRITE_DELAY, in milliseconds,
// slows each write of the killed program that commits, as a slow or busy disk does.

#include <chrono>
#include <functional>
#include <random>
#include <string_view>

#include "support/backoffice.h"
#include "zr_desktop/backend.h"
#include "zr_platform/process.h"
#include "zr_store/store.h"

namespace zr_test::kills {

/// A kill falls shortly after one of the first `within` statements that hold `sql`.
struct Moment {
  const char* name;
  const char* sql;
  unsigned within;
  bool while_opening = false;
};

inline constexpr Moment conversion{"encrypting the store", "sqlcipher_export", 1, true};
inline constexpr Moment migration{"migrating", "insert into zr_migrations", 6, true};
// A whole table's records are kept one by one in a table of their own and then written into theirs by one statement;
// changes are written one by one.
inline constexpr Moment pull{"pulling", "insert into \"", 300};
inline constexpr Moment queueing{"queueing", "insert into local_outbox", 6};
inline constexpr Moment verdict{"recording a verdict", "update local_outbox", 6};
inline constexpr Moment keeping{"keeping a value", "into local_kv", 20};
inline constexpr Moment anywhere{"anywhere", "", 600};

unsigned setting(const char* name, unsigned otherwise);

/// What a gateway answers while the server is down, answers cut short or stalled past the time-out, and none, `each`
/// of them for each target in a random order, after what was scripted before.
void script_faults(BackOffice& office, std::mt19937& random, std::initializer_list<const char*> targets, int each = 10);

/// Hears each line of the program, as its first word and the rest, until it says "now"; then lets up to `pause` pass,
/// kills it, and hears what it wrote until then. False when it ended before the cue.
bool kill_after_cue(zr_platform::Child& program, std::mt19937& random, std::chrono::microseconds pause,
                    const std::function<void(const std::string&, const std::string&)>& hear);

/// Pushes until nothing waits, as the program's passes would. The server fails every push that holds `failing` text:
/// drafts that hold it may stay, as draft saves that the server fails alone wait when nothing else does, and the
/// outbox cannot tell them from a server that fails every push.
void sync_until_empty(const zr_desktop::Backend& backend, std::string_view failing = {});

/// Both of the engine's checks pass.
void expect_whole(const zr_store::Store& database);

}  // namespace zr_test::kills
