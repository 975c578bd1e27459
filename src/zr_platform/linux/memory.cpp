#include "zr_platform/memory.h"

#include <malloc.h>

namespace zr_platform {

void give_back_freed_memory() { malloc_trim(0); }

void keep_heap_small() {
  // Set, they no longer follow the largest block freed. Fewer pools would do as well, but the first pull's threads
  // then wait for each other's allocations: at ten times the data it took nearly half as long again.
  constexpr int from_the_system = 256 << 10;
  constexpr int kept_free = 1 << 20;
  mallopt(M_MMAP_THRESHOLD, from_the_system);
  mallopt(M_TRIM_THRESHOLD, kept_free);
}

}  // namespace zr_platform
