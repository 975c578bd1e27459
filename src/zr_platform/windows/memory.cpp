#include "zr_platform/memory.h"

#include <malloc.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <psapi.h>

#include "zr_base/memory_claim.h"

namespace zr_platform {

void give_back_freed_memory() { _heapmin(); }

// The process's heap hands back what is freed as it goes; what the runtime's own keeps goes back once a share of what
// came from outside is given up.
void keep_heap_small() { zr_base::MemoryClaim::give_back_with(&give_back_freed_memory); }

std::optional<std::uint64_t> peak_resident_bytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return std::nullopt;
  return counters.PeakWorkingSetSize;
}

}  // namespace zr_platform
