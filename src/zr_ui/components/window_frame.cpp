/*
 * Builds the strip along the top of a window and the grips around its border, as element trees
 * that keep no state. What is shown follows from the TitleBar passed in, and whatever the user
 * does leaves as a WindowMessage through `send`. Nothing here moves, resizes or closes a window
 * itself.
 */
#include "zr_ui/components/window_frame.h"

#include "zr_ui/kit/base.h"

namespace zr_ui::components {
namespace {

using namespace kit;
using namespace window;

constexpr float bar_height = 32;

// The look is taken by value, so setting its ink leaves the shared style as it was. Only the ink
// at rest changes; the other states keep their own.
Element title_bar_button(Icon shown, Style look, Color ink, Text label, Action action) {
  look.rest.text = ink;
  return button(icon(shown, 16))
      .width(46)
      .height(bar_height)
      .style(look)
      .tooltip(tip(label), Side::Bottom, 5)
      .on_press(std::move(action));
}

// Once the four sides have returned, only corners are left: NorthEast and SouthWest lie on the
// rising diagonal, the other two on the falling one.
Cursor cursor_of(Edge edge) {
  if (edge == Edge::North || edge == Edge::South) return Cursor::ResizeVertical;
  if (edge == Edge::East || edge == Edge::West) return Cursor::ResizeHorizontal;
  return edge == Edge::NorthEast || edge == Edge::SouthWest ? Cursor::ResizeRising : Cursor::ResizeFalling;
}

}  // namespace

Element title_bar(const TitleBar& bar, const Send<WindowMessage>& send) {
  MouseEvents events{.pressed = send(TitlePressed{}),
                     .released = send(TitleReleased{}),
                     .double_clicked = send(ToggleMaximize{}),
                     .right_pressed = send(TitleRightPressed{})};
  if (bar.tracking) events.moved = send.with<TitleMoved>();
  Element title = row({bar.picture ? picture(*bar.picture).square(16) : Element{},
                       text(bar.title).size(12).one_line().color(color::muted_text.faded(bar.focused ? 1 : 0.6f))});
  // Filling the width pushes the buttons to the far end and lets the empty part of the strip take
  // the mouse too. The events belong to the title and not to the whole row, which also holds the
  // buttons.
  title.spacing(8).center_y().width(fill).height(fill).padding({.left = 12}).mouse(std::move(events));

  const Color ink = bar.focused ? color::text : color::muted_text;
  // At rest as its neighbours; under the pointer the close look, its mark on the danger colour's own ink.
  const Style close{style::title_bar_button.rest,
                    {style::close_button.rest.fill, color::on_danger},
                    {style::close_button.pressed.fill, color::on_danger}};
  // Maximizing and restoring send the same message; only the icon and the label depend on
  // `maximized`.
  return row({title, title_bar_button(Icon::Minus, style::title_bar_button, ink, bar.minimize_label, send(Minimize{})),
              title_bar_button(bar.maximized ? Icon::Copy : Icon::Square, style::title_bar_button, ink,
                               bar.maximized ? bar.restore_label : bar.maximize_label, send(ToggleMaximize{})),
              title_bar_button(Icon::X, close, ink, bar.close_label, send(Close{}))})
      .height(bar_height);
}

Element resize_frame(const Send<WindowMessage>& send) {
  constexpr float thin = 4, corner = 10;
  const auto grip = [&](Length width, Length height, Edge edge) {
    return space(width, height).cursor(cursor_of(edge)).mouse({.pressed = send(Resize{edge})});
  };
  const auto across = [&](Edge left, Edge middle, Edge right) {
    return row({grip(corner, thin, left), grip(fill, thin, middle), grip(corner, thin, right)});
  };
  const auto down = [&](Edge top, Edge middle, Edge bottom) {
    return column({grip(thin, corner, top), grip(thin, fill, middle), grip(thin, corner, bottom)});
  };
  using enum Edge;
  // The side columns start below the top strip, so each corner is two grips in an L: 10 by 4 along
  // the top, then 4 by 10 down the side, which reaches 14 from the corner. The spacer keeps the
  // middle free of grips.
  return column({across(NorthWest, North, NorthEast),
                 row({down(NorthWest, West, SouthWest), spacer(), down(NorthEast, East, SouthEast)}),
                 across(SouthWest, South, SouthEast)});
}

}  // namespace zr_ui::components
