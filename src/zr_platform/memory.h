#pragma once

#include <cstdint>
#include <optional>

namespace zr_platform {

/// Hands back to the system what the heap still keeps of memory that was freed. A large pull frees far more than the
/// program holds afterwards, and the heap would otherwise keep it, as the program's own, until it ends.
void give_back_freed_memory();

/// Has the heap hand back what is freed at the end of each of its pools as it goes, and take large blocks straight from
/// the system, whatever sizes were freed before. Otherwise, once a large block is freed, it keeps up to 64 MB free in
/// each pool of the threads that allocate at once, and the program held, idle, well over twice what it uses. What a
/// large share of the memory that answers take held is handed back as the share is given up. Called first thing,
/// before any thread starts.
void keep_heap_small();

/// The most memory that the process has held resident at once since it started, in bytes, as the system counts it;
/// none where it does not say.
std::optional<std::uint64_t> peak_resident_bytes();

}  // namespace zr_platform
