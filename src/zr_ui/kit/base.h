#pragma once

#include "zr_gui/gui.h"
#include "zr_ui/icons.h"
#include "zr_ui/style.h"

/// The builders that every screen uses. They take texts already translated, and keep no state.
namespace zr_ui::kit {

using namespace zr_gui;
using icons::icon;

using Text = std::string_view;
using OptionalText = std::optional<std::string>;

/// Secondary text.
inline Element muted(Text content, float size = 14) { return text(content).size(size).color(color::muted_text); }
inline Element heading(Text content, float size = 18) { return text(content).size(size).semibold(); }

/// The box of a tooltip.
inline Element tip(Text content, float size = 12) {
  return text(content).size(size).padding(6, 10).look(style::menu_surface);
}

}  // namespace zr_ui::kit
