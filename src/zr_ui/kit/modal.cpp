/*
 * Builds a dialog as a column of title row, scrolling body and optional footer, then centres it on
 * a backdrop that fills its layer. modal and body_room take the title row, the footer and the
 * margins from the same place, so the height that body_room subtracts is the height that modal
 * lays out.
 */
#include "zr_ui/kit/modal.h"

#include "zr_ui/kit/buttons.h"

namespace zr_ui::kit {

namespace {

constexpr float backdrop_margin = 16;
constexpr float panel_gap = 16;

// The close button follows the end of the title, rather than the panel's edge.
Element title_row(const Modal& dialog) {
  const Element close =
      icon_button(ButtonVariant::Ghost, Icon::X).label(std::string(dialog.close_label)).on_press(dialog.close);
  return row({heading(dialog.title).role(Role::Heading), close})
      .spacing(16)
      .center_y()
      .padding({0, dialog.padding, 0, dialog.padding});
}

Element footer_of(const Modal& dialog) {
  // A dialog without a footer gives an empty element, for which body_room counts neither height
  // nor gap.
  return dialog.footer ? container(dialog.footer).width(fill).padding({0, dialog.padding, 0, dialog.padding})
                       : Element{};
}

}  // namespace

Element on_backdrop(Element panel, Action close) {
  return container(panel.opaque())
      .width(fill)
      .height(fill)
      .center()
      .padding(backdrop_margin)
      .look(style::backdrop)
      .mouse({.pressed = std::move(close)});
}

Element modal(Modal dialog) {
  const Padding sides{0, dialog.padding, 0, dialog.padding};
  // The body's padding lies inside the scroll area, so that the scrollbar runs in the margin.
  Element panel =
      column({title_row(dialog), scroll(std::move(dialog.body)).width(fill).padding(sides), footer_of(dialog)});
  // The panel itself pads only above and below; each part brings its own side padding.
  panel.spacing(panel_gap).padding(dialog.padding, 0).width(fill).max_width(static_cast<float>(dialog.size));
  // title_row has already copied the action for its button, so the original can be moved into the
  // backdrop.
  return on_backdrop(panel.look(style::dialog_panel).role(Role::Dialog), std::move(dialog.close));
}

float body_room(const Modal& dialog, Size room) {
  const float width = std::min(room.width - 2 * backdrop_margin, static_cast<float>(dialog.size));
  float around = 2 * backdrop_margin + 2 * dialog.padding + panel_gap + measured(title_row(dialog), width).height;
  if (dialog.footer) around += panel_gap + measured(footer_of(dialog), width).height;
  // A room too low for the header and footer gives 0, not a negative height.
  return std::max(room.height - around, 0.0f);
}

}  // namespace zr_ui::kit
