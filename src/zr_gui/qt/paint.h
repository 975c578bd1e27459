#pragma once

#include "zr_gui/engine/scene.h"
#include "zr_gui/qt/repaint.h"
#include "zr_gui/qt/sprites.h"

namespace zr_gui::qt {

/// Paints what lies within `area`, but not the text of the focused field: the editor shows that.
void paint_scene(QPainter& painter, const engine::Scene& scene, const Theme& theme, Sprites& sprites, Rect area);

/// What a paint of the whole scene would show, to be set beside the next.
Shown record_scene(const engine::Scene& scene, const Theme& theme);

}  // namespace zr_gui::qt
