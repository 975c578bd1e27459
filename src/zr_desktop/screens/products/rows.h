#pragma once

#include "zr_desktop/screens/products/state.h"

namespace zr_desktop::screens::products {

/// The loaded products as cards, as a table, or as narrow rows, by the chosen layout and the window's width. They fill
/// the room they are given and scroll, or, where the page scrolls whole, take the height of their lines.
Element rows_view(const ProductsSection& section, const ViewContext& ctx, const Send<Message>& send,
                  bool scrolls = true);
/// Stands in for them until the first page has come.
Element rows_skeleton(const ViewContext& ctx, bool scrolls = true);
/// Below the page's head: a table's own head and three rows, three narrow rows, or a line of cards.
float least_rows_room(const ViewContext& ctx);

}  // namespace zr_desktop::screens::products
