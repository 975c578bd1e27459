#pragma once

#include "zr_gui/runtime.h"

namespace zr_desktop {

/// Where the order in progress and the saved drafts are read and written, one after another in the order the updates
/// returned the work: saving a draft reads every saved draft and may wait for the disk, which the window must not.
inline constexpr zr_gui::Lane drafts_lane{"drafts"};

}  // namespace zr_desktop
