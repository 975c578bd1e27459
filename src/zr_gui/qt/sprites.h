#pragma once

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <unordered_set>
#include <vector>

#include <QImage>
#include <QObject>
#include <QPainter>

#include "zr_gui/element.h"
#include "zr_gui/qt/cache.h"

namespace zr_gui::qt {

/// Draws what is slow to draw from small images that it keeps. Pictures are decoded and scaled on threads of its own,
/// so that no paint waits for one: until a picture is ready, its place is left as it is.
class Sprites {
 public:
  /// `arrived` is called on the GUI thread when pictures that a paint could not show yet are ready, once for all that
  /// are ready by then, with their ids.
  explicit Sprites(std::function<void(const std::vector<std::uint64_t>& pictures)> arrived = {});
  ~Sprites();
  Sprites(const Sprites&) = delete;
  Sprites& operator=(const Sprites&) = delete;

  /// Pictures that a paint asked for are still being made.
  bool making_pictures() const { return !asked_.empty(); }
  /// Until `start_making`, the pictures that paints ask for wait, and no thread of the sprites' starts.
  void hold_making() { held_ = true; }
  void start_making();

  void draw_glyph(QPainter& painter, const Glyph& glyph, Rect area, QColor color);
  void draw_picture(QPainter& painter, const Picture& picture, Rect area, Fit fit, Radii radii, QColor tint);
  /// The border lies inside the area; either colour may be transparent.
  void draw_box(QPainter& painter, Rect area, Radii radii, QColor fill, QColor border, float border_width);
  /// With `covered`, what an opaque fill will hide is left out.
  void draw_shadow(QPainter& painter, Rect area, float radius, const Shadow& shadow, QColor color, bool covered);

  /// Makes on threads of their own the glyphs, corners and shadows that `draws` would draw at the display's `scale`,
  /// and draws nothing: the paint that follows copies them, or waits for those that are not ready. A window's first
  /// frame asks for a few dozen, each a small drawing of its own, while the window is still being shown.
  void make_ahead(float scale, const std::function<void(QPainter&)>& draws);
  /// Lets go of the sprites made ahead that no paint has drawn, and of the threads that made them.
  void end_ahead();
  /// Of the sprites made ahead, those that no paint has drawn yet.
  std::size_t made_ahead_undrawn() const { return coming_.size(); }

 private:
  using Key = std::array<std::uint64_t, 4>;
  struct Hash {
    std::size_t operator()(const Key& key) const { return qHashRange(key.begin(), key.end()); }
  };
  static std::size_t bytes_of(const QImage& image) { return image.sizeInBytes() + 64; }
  struct Making;
  struct Ahead;
  using Sheet = Cache<Key, QImage, Hash>;
  /// What `make` makes, kept in `sheet`: from it, from the threads that make it ahead, or made now.
  template <class Make>
  const QImage* sprite(Sheet& sheet, const Key& key, Make make);
  void take_made();
  /// A thread more, while there are fewer than there may be.
  void add_thread();

  Sheet glyphs_{1 << 20, bytes_of};
  Sheet corners_{1 << 20, bytes_of};
  Sheet shadows_{2 << 20, bytes_of};
  Sheet pictures_{12 << 20, bytes_of};
  /// While it is set, the sprites that are drawn are only asked of the threads.
  bool ahead_ = false;
  std::map<std::pair<const Sheet*, Key>, std::future<QImage>> coming_;
  std::unique_ptr<Ahead> making_ahead_;
  std::unordered_set<Key, Hash> asked_;
  std::function<void(const std::vector<std::uint64_t>&)> arrived_;
  /// On the GUI thread: the threads hand it what they made.
  QObject receiver_;
  std::shared_ptr<Making> making_;
  bool held_ = false;
};

}  // namespace zr_gui::qt
