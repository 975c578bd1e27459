/*
 * Builds the search field, chips and options that stand above a list. Nothing is kept here: what
 * was typed, counted or selected is passed in for each drawing.
 */
#include "zr_desktop/screens/shared/toolbar.h"

namespace zr_desktop {

Element list_search(const ViewContext& ctx, Text placeholder, const Search& search,
                    std::function<void(std::string)> typed, Action enter) {
  Element box = container(search_field(placeholder, search.typed, std::move(typed), std::move(enter))).width(fill);
  // Wide enough for the longest placeholder, the Spanish one of the catalogue.
  return ctx.width_class == WidthClass::Phone ? box : box.max_width(448);
}

Element counted_chip(Icon shown, Text label, std::size_t count, Action action) {
  return filter_chip(shown, label, count > 0 ? std::optional(count) : std::nullopt, count > 0, std::move(action));
}

Element toolbar(Element search, Element controls, bool stacked) {
  // The container around the search takes the width that the controls leave. A search box capped
  // at 448 stays narrower inside it, and the controls still stand at the far end.
  Elements both{container(std::move(search)).width(fill), std::move(controls)};
  return stacked ? column(std::move(both)).spacing(12) : row(std::move(both)).spacing(12).center_y();
}

Element badge_option(Element badge, Text label, bool selected, Action toggle) {
  // The whole row is the control, so a press on the badge toggles it as well.
  return row({std::move(badge), text(label).medium().one_line()})
      .spacing(6)
      .center_y()
      .min_height(36)
      .padding(6, 14)
      .style(style::segment(selected))
      .label(std::string(label))
      .checked(selected)
      .on_press(std::move(toggle));
}

}  // namespace zr_desktop
