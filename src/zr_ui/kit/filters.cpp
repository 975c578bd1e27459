/*
 * Builds the controls for choosing filters: the chip, the segments and the titled group that holds
 * options. Whether one is active or selected is passed in, and a press only runs the given action.
 */
#include "zr_ui/kit/filters.h"

#include <fmt/format.h>

namespace zr_ui::kit {

Element filter_chip(Icon shown, Text label, std::optional<std::size_t> count, bool active, Action action) {
  // A count of 3 gives "Size (3)"; zero is still written, and only a missing count leaves the bare
  // label.
  return row({icon(shown, 16),
              text(count ? fmt::format("{} ({})", label, *count) : std::string(label)).medium().one_line()})
      .spacing(8)
      .center_y()
      .height(40)
      .padding(0, 16)
      .style(style::chip_button(active))
      .on_press(std::move(action));
}

Element segment(Text label, bool selected, Action action) {
  return text(label)
      .weight(selected ? Weight::Semibold : Weight::Normal)
      .one_line()
      .padding(6, 14)
      .style(style::segment(selected))
      .checked(selected)
      .on_press(std::move(action));
}

Element filter_group(Text title, Elements options) {
  return column({heading(title, 14).role(Role::Heading), wrap(std::move(options)).spacing(8)})
      .spacing(10)
      .role(Role::Group)
      .label(std::string(title));
}

}  // namespace zr_ui::kit
