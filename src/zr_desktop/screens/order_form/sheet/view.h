#pragma once

#include "zr_api/types/drafts.h"
#include "zr_desktop/screens/order_form/sheet/state.h"

namespace zr_desktop::screens::order_form::sheet {

/// The import preview, else the download dialog, else nothing.
Element view(const SheetState& state, const zr_api::Draft& order, const ViewContext& ctx, Send<SheetMessage> send);

}  // namespace zr_desktop::screens::order_form::sheet
