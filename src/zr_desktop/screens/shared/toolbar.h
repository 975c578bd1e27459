#pragma once

#include "zr_desktop/screens/shared/lists.h"
#include "zr_desktop/screens/shared/page.h"

/// What stands above the searchable lists: their search, chips and filter options.
namespace zr_desktop {

Element list_search(const ViewContext& ctx, Text placeholder, const Search& search,
                    std::function<void(std::string)> typed, Action enter = {});
/// Shows its count, and looks active, from one up.
Element counted_chip(Icon shown, Text label, std::size_t count, Action action);
/// The controls stand at the right of the search, or below it.
Element toolbar(Element search, Element controls, bool stacked);
/// An option of a filter sheet, led by a legend's badge.
Element badge_option(Element badge, Text label, bool selected, Action toggle);

}  // namespace zr_desktop
