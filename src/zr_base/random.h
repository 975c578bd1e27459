#pragma once

#include <string>

namespace zr_base {

/// From the system's secure source.
std::string random_bytes(std::size_t count);
/// Version 4, in lower case with hyphens.
std::string new_uuid();

}  // namespace zr_base
