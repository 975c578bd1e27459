#include "zr_desktop/tray.h"

#include "zr_base/log.h"
#include "zr_gui/program.h"

namespace zr_desktop::tray {

bool can_be_made() {
  if (zr_gui::tray_available()) return true;
  zr_base::log::warn("zr_desktop::tray", "the tray icon was not made",
                     {{"error", "the system has no notification area"}});
  return false;
}

}  // namespace zr_desktop::tray
