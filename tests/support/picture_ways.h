#pragma once

#include <array>
#include <string_view>

#include "zr_ui/components/banner.h"
#include "zr_ui/kit.h"

namespace zr_test {

/// A picture's size, and whether its shape can be shown at all.
struct PictureShape {
  int width;
  int height;
  bool shown;
};

/// Four shapes that cannot be shown sensibly, and a narrow one that can: it is cut to each box rather than scaled past
/// it.
inline constexpr std::array<PictureShape, 5> extreme_picture_shapes{
    {{1, 2000, false}, {1, 100'000, false}, {100'000, 1, false}, {4096, 1, false}, {40, 600, true}}};

/// Every way the screens show a picture, in a window 1,600 px wide.
inline constexpr std::array<std::string_view, 5> picture_ways{"banner alone", "banner above its text",
                                                              "announcement page", "product detail", "grid"};

/// One of `picture_ways`, named "shown" where its box can be found.
inline zr_gui::Element showing_picture(std::string_view way, const zr_gui::Picture& shown) {
  using namespace zr_ui;
  using namespace zr_ui::kit;
  const auto card = [&](bool alone) {
    return components::banner::view({.title = "shown", .image = {{shown, true}}, .image_only = alone});
  };
  if (way == "banner alone") return card(true);
  // Above the heading: how far down the heading is tells the picture's height.
  if (way == "banner above its text") return card(false);
  if (way == "announcement page")
    return picture(shown)
        .fit(Fit::Cover)
        .width(fill)
        .height(1600 / 3.0f)
        .background(color::picture_backdrop, 16)
        .label("shown");
  const auto product = [&](Length width, float height) {
    return picture(shown)
        .color(color::picture_backdrop)
        .width(width)
        .height(height)
        .background(color::picture_backdrop);
  };
  if (way == "product detail")
    return container(product(fill, 352).label("shown")).padding(24).background(color::picture_backdrop, 12);
  Elements cells;
  for (int cell = 0; cell < 12; ++cell)
    cells.push_back(cell == 0 ? product(160, 160).label("shown") : product(160, 160));
  return grid(std::move(cells), 6, 16);
}

}  // namespace zr_test
