/*
 * Counts, per thread, the locks held of each rank and aborts when one is taken out of order;
 * release builds do nothing.
 */
#include "zr_store/lock_order.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace zr_store {

#ifndef NDEBUG
namespace {

constexpr std::array names = {"opening", "sync pass", "writing", "saved drafts", "holding", "connection"};

/// How many of each rank this thread holds.
thread_local std::array<int, names.size() + 1> held{};

}  // namespace

void taking(LockRank rank) {
  const auto wanted = static_cast<std::size_t>(rank);
  // Ranks start at 1, so slot 0 stays unused. Asking for 3 while holding 6 aborts; asking for 6
  // while holding 3 passes, as the scan starts at 6.
  for (std::size_t at = wanted; at < held.size(); ++at) {
    if (held[at] == 0 || (at == wanted && rank == LockRank::Writing)) continue;
    std::fprintf(stderr, "the store's lock \"%s\" was taken while this thread held \"%s\"\n", names[wanted - 1],
                 names[at - 1]);
    std::abort();
  }
  ++held[wanted];
}

void released(LockRank rank) { --held[static_cast<std::size_t>(rank)]; }
#else
void taking(LockRank) {}
void released(LockRank) {}
#endif

}  // namespace zr_store
