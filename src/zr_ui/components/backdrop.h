#pragma once

#include "zr_gui/element.h"

namespace zr_ui::components {

/// The gradient and the two glows under the onboarding slides, rounded against the page's background.
zr_gui::Element onboarding_backdrop();

}  // namespace zr_ui::components
