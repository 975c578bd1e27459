#include "zr_platform/memory.h"

#include <malloc.h>

namespace zr_platform {

void give_back_freed_memory() { _heapmin(); }

}  // namespace zr_platform
