#include "zr_platform/fonts.h"

#include <fontconfig/fontconfig.h>

#include <thread>

namespace zr_platform {

// Fontconfig reads its settings and the caches of every font folder, which takes as long as making the window. Qt asks
// for the same list when it draws the first text, and is then given this one; should it ask first, both are read and
// one is kept.
void read_font_list_early() {
  std::thread([] { FcInit(); }).detach();
}

}  // namespace zr_platform
