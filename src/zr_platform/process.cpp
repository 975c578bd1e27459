/*
 * Gathers a child's output into lines byte by byte; a last line without a newline still counts.
 */
#include "zr_platform/process.h"

namespace zr_platform {

std::optional<std::string> Child::read_line() {
  auto byte = read_byte();
  if (!byte) return std::nullopt;
  std::string line;
  for (; byte && byte != '\n'; byte = read_byte()) line += *byte;
  if (line.ends_with('\r')) line.pop_back();
  return line;
}

}  // namespace zr_platform
