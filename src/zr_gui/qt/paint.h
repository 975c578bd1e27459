#pragma once

#include "zr_gui/engine/scene.h"
#include "zr_gui/qt/repaint.h"
#include "zr_gui/qt/sprites.h"

namespace zr_gui::qt {

/// Paints what lies within `area`, but not the text of the focused field: the editor shows that.
void paint_scene(QPainter& painter, const engine::Scene& scene, const Theme& theme, Sprites& sprites, Rect area);

/// Lays `color` over all of `image`, a band on each of a few threads: the first frame of a window writes every pixel of
/// its new memory, and the first write to each page of it costs the system much more than the writing. False, having
/// done nothing, where its pixels are in none of the three formats of 32 bits that it fills.
bool fill_on_threads(QImage& image, QColor color);

/// Has the sprites that a paint of the whole scene would draw made on threads meanwhile, at the display's `scale`.
void make_sprites_ahead(const engine::Scene& scene, const Theme& theme, Sprites& sprites, float scale);

/// What a paint of the whole scene would show, to be set beside the next.
Shown record_scene(const engine::Scene& scene, const Theme& theme);

}  // namespace zr_gui::qt
