#pragma once

#include "zr_gui/engine/scene.h"
#include "zr_gui/qt/sprites.h"

namespace zr_gui::qt {

/// Paints what lies within `area`, but not the text of the focused field: the editor shows that.
void paint_scene(QPainter& painter, const engine::Scene& scene, const Theme& theme, Sprites& sprites, Rect area);

}  // namespace zr_gui::qt
