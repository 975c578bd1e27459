#pragma once

#include "zr_desktop/screens/products/state.h"

namespace zr_desktop::screens::products {

/// The loaded products as cards, as a table, or as narrow rows, by the chosen layout and the window's width.
Element rows_view(const ProductsSection& section, const ViewContext& ctx, const Send<Message>& send);
/// Stands in for them until the first page has come.
Element rows_skeleton(const ViewContext& ctx);

}  // namespace zr_desktop::screens::products
