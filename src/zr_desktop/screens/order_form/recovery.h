#pragma once

#include "zr_api/types/drafts.h"
#include "zr_desktop/screens/screen.h"

namespace zr_desktop::screens::order_form {

/// A layer that offers back the order that was in progress when the program last ended.
Element recovery_dialog(const ViewContext& ctx, const zr_api::Draft& draft, zr_gui::Action resume,
                        zr_gui::Action discard);

}  // namespace zr_desktop::screens::order_form
