#pragma once

#include "zr_api/types/drafts.h"
#include "zr_desktop/screens/order_form/sheet/state.h"

namespace zr_desktop::screens::order_form::sheet {

struct SheetOutcome {
  OutcomeOf<SheetMessage> outcome;
  /// For the form to apply.
  std::optional<zr_api::CheckedSheet> confirmed;
};

SheetOutcome update(SheetState& state, SheetMessage message, const zr_api::Draft& order, const Env& env);

/// The one asked for when the user may sell from it, else their first.
std::optional<zr_core::Branch> branch_in_effect(const SheetDownload& dialog, const Surroundings& around);

}  // namespace zr_desktop::screens::order_form::sheet
