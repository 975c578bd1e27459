#pragma once

#include "zr_ui/kit/base.h"

/// A button is disabled until the screen gives it an action with `on_press`.
namespace zr_ui::kit {

enum class ButtonSize { Compact = 40, Regular = 48 };

Element button_label(Text label, std::optional<Icon> lead = {});
Element button(ButtonVariant variant, Element content, ButtonSize size = ButtonSize::Regular);
Element button(ButtonVariant variant, Text label, std::optional<Icon> lead = {}, ButtonSize size = ButtonSize::Regular);
Element wide_button(ButtonVariant variant, Text label, std::optional<Icon> lead = {});
Element tall_button(ButtonVariant variant, Text label);
/// Give it a `label` or a tooltip.
Element icon_button(ButtonVariant variant, Icon shown, float icon_size = 18, ButtonSize size = ButtonSize::Compact);
Element link_button(Text label, Action action);

}  // namespace zr_ui::kit
