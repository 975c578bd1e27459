/*
 * Gives the looks of boxes, buttons and fields as compile-time values, without any state. A Look
 * describes a box at one moment, and a Style joins the looks for rest, hover, press and focus with
 * the opacity when disabled. Most colours are roles of the palette, so one style serves both light
 * and dark; the shadows, the black scrims and the slide ink are fixed colours. The small builders
 * at the top, such as chip and outlined, are what most of the button styles are put together from.
 */
#pragma once

#include "zr_ui/palette.h"

namespace zr_ui {

enum class ButtonVariant { Strong, Primary, Danger, Outline, Secondary, Ghost, Link };

namespace style {

using zr_gui::Color;
using zr_gui::Look;
using zr_gui::pill;
using zr_gui::Radii;
using zr_gui::rgb;
using zr_gui::Shadow;
using zr_gui::Style;

inline constexpr Shadow soft_shadow{rgb(0x0d1b12, 0.06f), 6, 16};
inline constexpr Shadow floating_shadow{rgb(0x0d1b12, 0.12f), 10, 24};
inline constexpr Shadow glow{rgb(0x1f9c5d, 0.30f), 8, 18};

// Boxes. A plain fill needs no style: `element.background(color, radius)`.

constexpr Look raised(Color fill, Radii radius = 16) { return {.fill = fill, .radius = radius, .shadow = soft_shadow}; }
constexpr Look floating(Color fill, Radii radius, Color text = {}) {
  return {.fill = fill, .text = text, .radius = radius, .shadow = floating_shadow};
}
constexpr Look outlined(Color fill, Color border, Radii radius) {
  return {.fill = fill, .border = border, .radius = radius};
}
constexpr Look chip(Color text, Color fill, Color border = {}) {
  return {.fill = fill, .text = text, .border = border, .radius = pill};
}

inline constexpr Look card{.fill = color::surface, .text = color::text, .radius = 16, .shadow = soft_shadow};
// This and bottom_card round opposite pairs of corners, so that one set on top of the other reads
// as a single card.
inline constexpr Look top_card = raised(color::surface, {16, 16, 0, 0});
inline constexpr Look bottom_card = raised(color::surface, {0, 0, 16, 16});
inline constexpr Look menu_surface = floating(color::surface, 8, color::text);
inline constexpr Look dialog_panel = floating(color::surface, 16, color::text);
inline constexpr Look backdrop{.fill = zr_gui::black.faded(0.4f)};
inline constexpr Look drop_frame{
    .fill = color::background.faded(0.55f), .border = color::strong, .border_width = 2, .radius = 16};
inline constexpr Look menu{.fill = color::surface,
                           .text = color::text,
                           .border = color::border.faded(0.6f),
                           .radius = 16,
                           .shadow = floating_shadow};

/// A step of a sequence.
constexpr Look state_pill(bool current, bool done) {
  // current is asked first, so a step that is both current and done is drawn as the current one.
  if (current) return {.fill = color::primary, .radius = pill, .shadow = glow};
  return done ? Look{.fill = color::primary_soft, .radius = pill} : outlined({}, color::border, pill);
}
/// Filled while unread; a ring in the border colour once read.
constexpr Look unread_dot(Color fill, Color border, bool read) {
  // The unread dot gets its own fill as the border colour too, so both states have a border and
  // the same radius.
  return read ? outlined({}, border, 5) : outlined(fill, fill, 5);
}

// Buttons.

constexpr Style variant_button(ButtonVariant variant) {
  // The places in a Style are rest, hovered, pressed, focused and the opacity when disabled. The
  // looks after the first name just what changes, here the fill, and focus is left empty.
  const auto of = [](Color fill, Color text, Color hovered, Color pressed, Color border = {}) {
    return Style{chip(text, fill, border), {hovered}, {pressed}, {}, 0.5f};
  };
  // Hover and press are the rest fill made more see-through, 0.9 and then 0.82, so a solid variant
  // needs no further colour roles.
  const auto solid = [&](Color fill, Color text) { return of(fill, text, fill.faded(0.9f), fill.faded(0.82f)); };
  switch (variant) {
    case ButtonVariant::Strong: return solid(color::strong, color::on_strong);
    case ButtonVariant::Primary: return solid(color::primary, color::on_primary);
    case ButtonVariant::Danger: return solid(color::danger, color::on_danger);
    case ButtonVariant::Outline:
      return of(color::surface, color::text, color::hover.faded(0.6f), color::hover, color::border);
    case ButtonVariant::Secondary: return of(color::muted, color::on_muted, color::muted.faded(0.8f), color::hover);
    case ButtonVariant::Ghost: return of({}, color::text, color::hover.faded(0.6f), color::hover);
    // Link ends up here, with coloured text and no fill in any state. So would a variant added to
    // the enum without a case of its own.
    default: return of({}, color::primary_text, {}, {});
  }
}

/// Only its label's colour changes.
constexpr Style text_button(Color rest, Color hovered) { return {{.text = rest}, {.text = hovered}}; }
/// A fill that shows only under the pointer.
constexpr Style hover_button(Color fill, Radii radius) { return {{.radius = radius}, {fill}}; }
// The pressed colour is faded here, so a caller passes it at full strength.
constexpr Style row_button(Color hovered, Color pressed) {
  return {{.text = color::text}, {hovered}, {pressed.faded(0.8f)}};
}
constexpr Style raised_card_button(Color hovered, Color pressed) { return {card, {hovered}, {pressed}}; }
constexpr Style outlined_button(Color fill, Color hovered, Color border) {
  return {outlined(fill, border, 12), {hovered}};
}
// Hover needs no colour from the caller: it is the button's own fill at 0.8.
constexpr Style bordered_button(Color fill, Color text, Color border) {
  return {{.fill = fill, .text = text, .border = border, .radius = 12}, {fill.faded(0.8f)}};
}

constexpr Style list_row_button(Radii radius = 16, Color border = {}) {
  return {{.fill = color::surface, .text = color::text, .border = border, .radius = radius},
          {color::hover.faded(0.55f)},
          {color::hover}};
}

/// One of several rows of which one is chosen.
constexpr Style option_row(bool chosen) {
  // The chosen row has a rest look alone, so it does not answer the pointer. Both forms have a
  // radius of 12, which keeps the row's shape when the choice moves.
  return chosen ? Style{{.fill = color::primary_soft, .text = color::text, .radius = 12}} : list_row_button(12);
}

constexpr Style nav_button(bool selected) {
  // The selected entry gives no hover or pressed look. The others darken or lighten their text to
  // the normal text colour on hover, and get a fill only while pressed.
  if (selected) return {chip(color::on_primary, color::primary)};
  return {chip(color::muted_text, {}), {.text = color::text}, {color::hover.faded(0.6f)}};
}

// The border repeats the fill because the unselected forms in segment and choice_pill have a
// border: a choice then changes colours and not the outline.
inline constexpr Style selected_pill{chip(color::on_primary, color::primary, color::primary)};

constexpr Style segment(bool selected) {
  return selected ? selected_pill : Style{chip(color::muted_text, {}, color::border), {color::subtle}};
}
constexpr Style choice_pill(bool selected) {
  return selected ? selected_pill : Style{chip(color::text, color::surface, color::border), {color::subtle}};
}
constexpr Style chip_button(bool active) {
  // Being active shows in the text and the border; the fill stays the surface colour, so hover
  // looks the same in both states.
  return {chip(active ? color::primary_text : color::text, color::surface, active ? color::primary : color::border),
          {color::hover.faded(0.6f)}};
}
constexpr Style choice_card(bool selected) {
  return selected ? Style{outlined(color::primary_soft, color::primary, 12)}
                  : outlined_button(color::surface, color::subtle, color::border);
}

inline constexpr Style floating_button{raised(color::surface.faded(0.9f), 18)};
inline constexpr Style scrim_button{{.fill = zr_gui::black.faded(0.45f), .radius = 16}, {zr_gui::black.faded(0.6f)}};
inline constexpr Style title_bar_button{{}, {color::hover.faded(0.6f)}, {color::hover}};
// The empty second look is the hover one, so this button changes its fill only while it is
// pressed.
inline constexpr Style close_button{{.fill = color::danger, .text = zr_gui::black}, {}, {color::danger.faded(0.85f)}};

/// The dark ink of the onboarding slides, the same in both palettes.
inline constexpr Color slide_ink = rgb(0x14200a);
constexpr Style dark_scrim_button(bool on) {
  // Switched on, the fill is at full strength at rest and on hover alike, so the pointer changes
  // nothing. Switched off, it goes from 0.3 to 0.5.
  return {{.fill = slide_ink.faded(on ? 1 : 0.3f), .radius = 4}, {slide_ink.faded(on ? 1 : 0.5f)}};
}

// Fields. Also for a frame around a bare field, which then shows its focus.

constexpr Style text_input(Radii radius = pill) {
  // Named fields are used because hover and press are skipped. Focus replaces the border colour
  // and leaves fill and text as they are.
  return {.rest = {.fill = color::surface, .text = color::text, .border = color::border, .radius = radius},
          .focused = {.border = color::primary},
          .disabled_opacity = 0.5f};
}
inline constexpr Style text_editor = text_input(16);
// The third look, for press, is left empty, and the fourth gives focus the same fill as hover.
inline constexpr Style pick_list{
    chip(color::text, color::surface, color::border), {color::subtle}, {}, {color::subtle}, 0.5f};

}  // namespace style
}  // namespace zr_ui
