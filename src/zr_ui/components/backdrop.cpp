/*
 * Paints a diagonal gradient over the whole canvas, a light glow near the top right and a dark one
 * near the bottom left. The corners are rounded last, by painting the page's background over them.
 */
#include "zr_ui/components/backdrop.h"

#include "zr_ui/palette.h"

namespace zr_ui::components {
namespace {

using namespace zr_gui;

/// Discs that add up towards the middle.
void glow(Canvas& canvas, Point center, Color color) {
  // Each disc adds a 24th of the strength. All of them cover the inner 96; beyond that fewer do,
  // until the widest ends at 224.
  constexpr float discs = 24, core = 96, fade = 128;
  for (float disc = discs - 1; disc >= 0; --disc)
    canvas.fill(Path::circle(center, disc / (discs - 1) * fade + core), color.faded(1 / discs));
}

void corner_masks(Canvas& canvas) {
  constexpr float radius = 24;
  const auto [width, height] = canvas.size();
  for (const Point corner : {Point{0, 0}, {width, 0}, {width, height}, {0, height}}) {
    const Point beside{corner.x == 0 ? radius : width - radius, corner.y};
    const Point below{corner.x, corner.y == 0 ? radius : height - radius};
    // Out past the edges, which may lie in the middle of a pixel.
    const Point outside{corner.x == 0 ? -1 : width + 1, corner.y == 0 ? -1 : height + 1};
    // The top left mask curves from (0, 24) to (24, 0), then returns through (24, -1), (-1, -1)
    // and (-1, 24).
    Path mask = Path().move_to(below).round_to(corner, beside);
    mask.line_to({beside.x, outside.y}).line_to(outside).line_to({outside.x, below.y});
    canvas.fill(mask.close(), color::background);
  }
}

}  // namespace

Element onboarding_backdrop() {
  return canvas([](Canvas& canvas) {
    const auto [width, height] = canvas.size();
    // Ends the 45-degree gradient level with the bottom right corner in any shape: 400 by 300
    // gives (350, 350).
    const float diagonal = (width + height) / 2;
    canvas.fill(Path::rectangle({0, 0, width, height}),
                Gradient{{0, 0}, {diagonal, diagonal}, color::primary_hover, color::accent});
    glow(canvas, {width - 64, 64}, white.faded(0.2f));
    glow(canvas, {80, height - 32}, black.faded(0.1f));
    // After the glows, which reach into two of the corners.
    corner_masks(canvas);
  });
}

}  // namespace zr_ui::components
