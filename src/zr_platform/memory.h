#pragma once

namespace zr_platform {

/// Hands back to the system what the heap still keeps of memory that was freed. A large pull frees far more than the
/// program holds afterwards, and the heap would otherwise keep it, as the program's own, until it ends.
void give_back_freed_memory();

}  // namespace zr_platform
