/*
 * Adds the program to the system's autostart or removes it, under the product title both times so
 * the entries match.
 */
#include "zr_desktop/autostart.h"

#include "zr_desktop/outside.h"
#include "zr_session/paths.h"

namespace zr_desktop::autostart {

zr_base::Result<> set_start_with_windows(bool on) {
  const std::string name(zr_session::paths::product_title);
  return on ? outside().enable_autostart(name, tray_option) : outside().disable_autostart(name);
}

}  // namespace zr_desktop::autostart
