#pragma once

#include "zr_gui/look.h"

namespace zr_ui {

enum class Palette { Light, Dark };

zr_gui::Theme theme_of(Palette palette);

/// Of two colours given as 0xRRGGBB, from 1 to 21, as the accessibility guidelines count it.
double contrast_ratio(std::uint32_t first, std::uint32_t second);

/// The colours of the interface by their role. Each is painted as the palette in force has it.
namespace color {

inline constexpr auto background = zr_gui::themed(0);
inline constexpr auto surface = zr_gui::themed(1);
inline constexpr auto text = zr_gui::themed(2);
inline constexpr auto strong = zr_gui::themed(3);
inline constexpr auto on_strong = zr_gui::themed(4);
inline constexpr auto muted = zr_gui::themed(5);
inline constexpr auto on_muted = zr_gui::themed(6);
inline constexpr auto subtle = zr_gui::themed(7);
inline constexpr auto muted_text = zr_gui::themed(8);
inline constexpr auto hover = zr_gui::themed(9);
inline constexpr auto primary = zr_gui::themed(10);
inline constexpr auto on_primary = zr_gui::themed(11);
inline constexpr auto primary_soft = zr_gui::themed(12);
inline constexpr auto primary_text = zr_gui::themed(13);
inline constexpr auto primary_hover = zr_gui::themed(14);
inline constexpr auto accent = zr_gui::themed(15);
inline constexpr auto danger = zr_gui::themed(16);
inline constexpr auto on_danger = zr_gui::themed(17);
inline constexpr auto danger_soft = zr_gui::themed(18);
inline constexpr auto success = zr_gui::themed(19);
inline constexpr auto on_success = zr_gui::themed(20);
inline constexpr auto success_soft = zr_gui::themed(21);
inline constexpr auto border = zr_gui::themed(22);
inline constexpr auto picture_backdrop = zr_gui::themed(23);
inline constexpr auto warning = zr_gui::themed(24);
inline constexpr auto warning_soft = zr_gui::themed(25);
/// What stands in for content that is loading.
inline constexpr auto skeleton = zr_gui::themed(26);

}  // namespace color
}  // namespace zr_ui
