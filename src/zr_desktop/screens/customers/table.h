#pragma once

#include <span>

#include "zr_desktop/screens/shared/page.h"

/// The tables of customers, bills and purchases.
namespace zr_desktop::screens::customers::table {

inline constexpr float row_height = 64;

struct Column {
  std::string_view title_key;
  Length width;
};

using Columns = std::span<const Column>;

inline bool fits(const ViewContext& ctx) { return ctx.width_class >= WidthClass::Large; }

/// With the line under it.
Element header(Columns columns, const Translations& t);
/// One cell for each column.
Element line(Columns columns, Elements cells, Role cell_role = Role::Cell);
Element pressable_line(Columns columns, Elements cells, Action open);
/// The header and the lines in one card.
Element whole(Columns columns, const Translations& t, Elements lines);

}  // namespace zr_desktop::screens::customers::table
