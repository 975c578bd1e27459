#include "zr_platform/fonts.h"

namespace zr_platform {

// The system keeps its fonts listed.
void read_font_list_early() {}

}  // namespace zr_platform
