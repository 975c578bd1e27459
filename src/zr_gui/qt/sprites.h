#pragma once

#include <QImage>
#include <QPainter>

#include "zr_gui/element.h"
#include "zr_gui/qt/cache.h"

namespace zr_gui::qt {

/// Draws what is slow to draw from small images that it keeps.
class Sprites {
 public:
  void draw_glyph(QPainter& painter, const Glyph& glyph, Rect area, QColor color);
  void draw_picture(QPainter& painter, const Picture& picture, Rect area, Fit fit, Radii radii, QColor tint);
  /// The border lies inside the area; either colour may be transparent.
  void draw_box(QPainter& painter, Rect area, Radii radii, QColor fill, QColor border, float border_width);
  /// With `covered`, what an opaque fill will hide is left out.
  void draw_shadow(QPainter& painter, Rect area, float radius, const Shadow& shadow, QColor color, bool covered);

 private:
  using Key = std::array<std::uint64_t, 4>;
  struct Hash {
    std::size_t operator()(const Key& key) const { return qHashRange(key.begin(), key.end()); }
  };
  static std::size_t bytes_of(const QImage& image) { return image.sizeInBytes() + 64; }

  Cache<Key, QImage, Hash> glyphs_{1 << 20, bytes_of};
  Cache<Key, QImage, Hash> corners_{1 << 20, bytes_of};
  Cache<Key, QImage, Hash> shadows_{2 << 20, bytes_of};
  Cache<Key, QImage, Hash> pictures_{12 << 20, bytes_of};
};

}  // namespace zr_gui::qt
