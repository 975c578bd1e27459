#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QRegion>

namespace zr_gui::qt {

/// What one paint of the scene shows, box by box, in enough detail to tell which parts of the next paint differ.
struct Shown {
  /// What lies under a scroll area's content, where pixels that move must land on the same colour as they left.
  enum class Under : std::uint8_t {
    Nothing,
    /// One colour within `solid`, but in its corners.
    Fill,
    Other,
  };

  struct Mark {
    /// All that it may paint, shadows and focus rings included, in the window's pixels.
    QRect reach;
    /// Of the clips laid on it, those inside the nearest scroll area around it, which move with that area's content.
    std::optional<QRect> local_clip;
    /// Everything else that decides its pixels.
    std::uint64_t print = 0;
    /// The nearest scroll area around it, or -1.
    int area = -1;
    /// Where it paints, without the room left for what may spill: what it lays under moved content.
    QRect extent;
    Under under = Under::Other;
    /// The id of the picture it shows, or 0.
    std::uint64_t picture = 0;
    /// Where a fill is one colour: within its border, less squares of the side `corner` at its corners.
    QRect solid;
    int corner = 0;
  };

  struct Area {
    std::uint64_t identity = 0;
    /// What its content is clipped to.
    QRect viewport;
    QPoint offset;
    int parent = -1;
    /// The marks of its content, in the order they are painted.
    std::size_t begin = 0, end = 0;
  };

  std::vector<Mark> marks;
  std::vector<Area> areas;
  QSize window;
  std::uint64_t theme = 0;
};

/// How to bring the pixels of one frame to the next: move what one scroll area shows, then paint `fresh`; or, when
/// `whole`, paint everything.
struct Repaint {
  bool whole = true;
  /// Moved by `by`; empty when nothing moves.
  QRect moved;
  QPoint by;
  /// Besides what the move brings into sight, which is painted too.
  QRegion fresh;
};

Repaint repaint_between(const Shown& before, const Shown& after);

}  // namespace zr_gui::qt
