#include "zr_ui/kit/modal.h"

#include "zr_ui/kit/buttons.h"

namespace zr_ui::kit {

Element on_backdrop(Element panel, Action close) {
  return container(panel.opaque())
      .width(fill)
      .height(fill)
      .center()
      .padding(16)
      .look(style::backdrop)
      .mouse({.pressed = std::move(close)});
}

Element modal(Modal dialog) {
  const Element close =
      icon_button(ButtonVariant::Ghost, Icon::X).label(std::string(dialog.close_label)).on_press(dialog.close);
  const Padding sides{0, dialog.padding, 0, dialog.padding};
  // The body's padding lies inside the scroll area, so that the scrollbar runs in the margin.
  Element panel =
      // The close button follows the end of the title, rather than the panel's edge.
      column({row({heading(dialog.title).role(Role::Heading), close}).spacing(16).center_y().padding(sides),
              scroll(std::move(dialog.body)).width(fill).padding(sides),
              dialog.footer ? container(std::move(dialog.footer)).width(fill).padding(sides) : Element{}});
  panel.spacing(16).padding(dialog.padding, 0).width(fill).max_width(static_cast<float>(dialog.size));
  return on_backdrop(panel.look(style::dialog_panel).role(Role::Dialog), std::move(dialog.close));
}

}  // namespace zr_ui::kit
