#include "zr_platform/memory.h"

#include <malloc.h>

namespace zr_platform {

void give_back_freed_memory() { _heapmin(); }

// The process's heap hands back what is freed as it goes.
void keep_heap_small() {}

}  // namespace zr_platform
