#include "zr_platform/memory.h"

#include <malloc.h>

#include <fstream>
#include <string>

#include "zr_base/memory_claim.h"

namespace zr_platform {

void give_back_freed_memory() { malloc_trim(0); }

void keep_heap_small() {
  // Set, they no longer follow the largest block freed. Fewer pools would do as well, but the first pull's threads
  // then wait for each other's allocations: at ten times the data it took nearly half as long again.
  constexpr int from_the_system = 256 << 10;
  constexpr int kept_free = 1 << 20;
  mallopt(M_MMAP_THRESHOLD, from_the_system);
  mallopt(M_TRIM_THRESHOLD, kept_free);
  // Trimming the end of each pool leaves what was freed inside it: an answer of small values, read and refused on one
  // thread, stays held in that thread's pool after its share is given up.
  zr_base::MemoryClaim::give_back_with(&give_back_freed_memory);
}

std::optional<std::uint64_t> peak_resident_bytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmHWM:")) return std::stoull(line.substr(line.find(':') + 1)) * 1024;
  return std::nullopt;
}

}  // namespace zr_platform
