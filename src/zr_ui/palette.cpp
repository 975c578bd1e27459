/*
 * Holds the light and dark shade of each colour role in one table, spreads it at compile time into
 * two arrays indexed by the role's number, and puts one of them into a theme. It also works out
 * the contrast between two colours from their luminance. Nothing here changes at run time.
 */
#include "zr_ui/palette.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zr_ui {
namespace {

struct Role {
  zr_gui::Color color;
  std::uint32_t light;
  std::uint32_t dark;
};

constexpr Role roles[] = {
    {color::background, 0xf4f5f7, 0x101211},    {color::surface, 0xffffff, 0x191b19},
    {color::text, 0x212121, 0xf5f6f4},          {color::strong, 0x212121, 0xf5f6f4},
    {color::on_strong, 0xffffff, 0x101211},     {color::muted, 0xf1f2f4, 0x232622},
    {color::on_muted, 0x212121, 0xf5f6f4},      {color::subtle, 0xf7f8f9, 0x1e211e},
    {color::muted_text, 0x8a9099, 0x9aa09b},    {color::hover, 0xe9ebef, 0x1e211e},
    {color::primary, 0x3bbe72, 0x45ce80},       {color::on_primary, 0xffffff, 0x0a1c12},
    {color::primary_soft, 0xe8f8ee, 0x16301f},  {color::primary_text, 0x18864e, 0x7adba2},
    {color::primary_hover, 0x22b06b, 0x34c77b}, {color::accent, 0xa2de00, 0xa2de00},
    {color::danger, 0xe0483e, 0xeb675d},        {color::on_danger, 0xffffff, 0x1a1211},
    {color::danger_soft, 0xfdebe9, 0x381e1c},   {color::success, 0x3bbe72, 0x45ce80},
    {color::on_success, 0xffffff, 0x0a1c12},    {color::success_soft, 0xe8f8ee, 0x16301f},
    {color::border, 0xe9ebef, 0x2a2e29},        {color::picture_backdrop, 0xf1f2f4, 0xd6d8dc},
    {color::warning, 0xb45309, 0xf2b45c},       {color::warning_soft, 0xfdf1dc, 0x3a2a14},
    {color::skeleton, 0xe9ebef, 0x232622},
};

// The pointer to member chooses the column, and each shade lands at its role's own number, so the
// table's order is free. The numbers must run from 0 without gaps or repeats: one past the end
// stops the build, and a repeated one leaves another role at 0, which is black.
constexpr auto colors_of(std::uint32_t Role::*shade) {
  std::array<std::uint32_t, std::size(roles)> colors{};
  for (const Role& role : roles) colors[role.color.value] = role.*shade;
  return colors;
}

constexpr auto light_colors = colors_of(&Role::light);
constexpr auto dark_colors = colors_of(&Role::dark);

double luminance(std::uint32_t rgb) {
  // Undoes the sRGB curve of one channel; the shifts 16, 8 and 0 pick red, green and blue.
  const auto channel = [&](int shift) {
    const double value = ((rgb >> shift) & 0xff) / 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(16) + 0.7152 * channel(8) + 0.0722 * channel(0);
}

}  // namespace

double contrast_ratio(std::uint32_t first, std::uint32_t second) {
  // Taken by value: std::minmax of two values hands back references to them, which would outlive the temporaries.
  const auto [darker, lighter] = std::minmax({luminance(first), luminance(second)});
  // The order of the arguments does not matter. White on black gives 1.05 / 0.05 = 21, and a
  // colour on itself 1.
  return (lighter + 0.05) / (darker + 0.05);
}

// Apart from the array of shades, only the focus halo depends on the palette; the other fields
// name a role that both arrays can resolve.
zr_gui::Theme theme_of(Palette palette) {
  return {.colors = palette == Palette::Dark ? dark_colors : light_colors,
          .background = color::background,
          .text = color::text,
          .accent = color::primary,
          .focus_ring = color::text,
          .focus_halo = palette == Palette::Dark ? color::background : color::surface,
          .placeholder = color::muted_text,
          .scrollbar = color::border,
          .active_scrollbar = color::muted_text};
}

}  // namespace zr_ui
