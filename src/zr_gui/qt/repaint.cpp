#include "zr_gui/qt/repaint.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <unordered_map>

namespace zr_gui::qt {
namespace {

using Mark = Shown::Mark;

bool is_inside(const Shown& shown, int area, int around) {
  for (; area != -1; area = shown.areas[area].parent)
    if (area == around) return true;
  return false;
}

/// A mark as the other frame would have it: what moves is put back where it was.
struct Keyed {
  QRect reach;
  std::optional<QRect> clip;
  std::uint64_t print;
  std::size_t index;

  auto key() const {
    const QRect within = clip.value_or(QRect());
    return std::tuple(reach.x(), reach.y(), reach.width(), reach.height(), clip.has_value(), within.x(), within.y(),
                      within.width(), within.height(), print);
  }
};

std::vector<Keyed> keyed(const Shown& shown, int moving, QPoint by) {
  std::vector<Keyed> marks;
  marks.reserve(shown.marks.size());
  for (std::size_t index = 0; index < shown.marks.size(); ++index) {
    const Mark& mark = shown.marks[index];
    const bool moves = moving != -1 && is_inside(shown, mark.area, moving);
    marks.push_back({moves ? mark.reach.translated(by) : mark.reach,
                     moves && mark.local_clip ? mark.local_clip->translated(by) : mark.local_clip, mark.print, index});
  }
  std::ranges::sort(marks, [](const Keyed& a, const Keyed& b) { return a.key() < b.key(); });
  return marks;
}

/// Whatever it paints under the moved content is one colour across all of it.
bool is_even_under(const Mark& mark, QRect viewport) {
  if (!mark.extent.intersects(viewport)) return true;
  switch (mark.under) {
    case Shown::Under::Nothing: return true;
    case Shown::Under::Fill: {
      if (!mark.solid.contains(viewport)) return false;
      const QRect box = mark.solid;
      const QSize corner(mark.corner, mark.corner);
      for (const QPoint at : {box.topLeft(), QPoint(box.right() + 1 - mark.corner, box.top()),
                              QPoint(box.left(), box.bottom() + 1 - mark.corner),
                              QPoint(box.right() + 1 - mark.corner, box.bottom() + 1 - mark.corner)})
        if (QRect(at, corner).intersects(viewport)) return false;
      return true;
    }
    case Shown::Under::Other: return false;
  }
  return false;
}

}  // namespace

Repaint repaint_between(const Shown& before, const Shown& after) {
  if (before.marks.empty() || before.window != after.window || before.theme != after.theme) return {};

  std::unordered_map<std::uint64_t, int> areas_before;
  for (int area = 0; area < std::ssize(before.areas); ++area) areas_before.emplace(before.areas[area].identity, area);
  int moved_before = -1, moved_after = -1;
  for (int area = 0; area < std::ssize(after.areas); ++area) {
    const auto found = areas_before.find(after.areas[area].identity);
    if (found == areas_before.end()) continue;
    const Shown::Area &then = before.areas[found->second], &now = after.areas[area];
    if (then.offset == now.offset) continue;
    // Two areas that move at once, or one that moves and changes its size, are painted anew.
    if (moved_after != -1 || then.viewport != now.viewport) return {};
    moved_before = found->second;
    moved_after = area;
  }

  Repaint repaint{.whole = false};
  QRect viewport;
  std::size_t begin_before = 0, end_before = 0, begin_after = 0, end_after = 0;
  if (moved_after != -1) {
    const Shown::Area &then = before.areas[moved_before], &now = after.areas[moved_after];
    viewport = now.viewport;
    repaint.by = then.offset - now.offset;
    if (std::abs(repaint.by.x()) >= viewport.width() || std::abs(repaint.by.y()) >= viewport.height()) return {};
    repaint.moved = viewport;
    std::tie(begin_before, end_before, begin_after, end_after) = std::tuple(then.begin, then.end, now.begin, now.end);
  }
  const bool moves = !repaint.moved.isEmpty();
  // What was on top of the content moved with it, and must go from where it now lies.
  const auto moved_away = [&](QRect reach) { return (reach & viewport).translated(repaint.by) & viewport; };

  if (moves) {
    // Where what lies under the content is not one colour, as under the shadow of a header above a list, the moved
    // pixels carry it along: there, and where they came from, it is painted again.
    for (const auto& [shown, begin] : {std::pair{&before, begin_before}, std::pair{&after, begin_after}})
      for (std::size_t index = 0; index < begin; ++index)
        if (const Mark& mark = shown->marks[index]; !is_even_under(mark, viewport))
          repaint.fresh += (mark.extent & viewport) | moved_away(mark.extent);
    for (std::size_t index = end_after; index < after.marks.size(); ++index) {
      const Mark& mark = after.marks[index];
      if (mark.under != Shown::Under::Nothing && mark.reach.intersects(viewport))
        repaint.fresh += (mark.reach & viewport) | moved_away(mark.reach);
    }
  }

  const auto then = keyed(before, moved_before, repaint.by), now = keyed(after, moved_after, {});
  const auto differs = [](const Keyed& a, const Keyed& b) { return a.key() < b.key(); };
  auto old_mark = then.begin(), new_mark = now.begin();
  while (old_mark != then.end() || new_mark != now.end()) {
    if (new_mark == now.end() || (old_mark != then.end() && differs(*old_mark, *new_mark))) {
      const Mark& gone = before.marks[old_mark->index];
      const bool moved = moves && is_inside(before, gone.area, moved_before);
      repaint.fresh += moved ? old_mark->reach & viewport : gone.reach;
      if (moves && !moved && gone.reach.intersects(viewport)) repaint.fresh += moved_away(gone.reach);
      ++old_mark;
    } else if (old_mark == then.end() || differs(*new_mark, *old_mark)) {
      repaint.fresh += after.marks[new_mark->index].reach;
      ++new_mark;
    } else {
      ++old_mark, ++new_mark;
    }
  }
  repaint.fresh &= QRect(QPoint(0, 0), after.window);
  return repaint;
}

}  // namespace zr_gui::qt
