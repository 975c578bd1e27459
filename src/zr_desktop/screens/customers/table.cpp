/*
 * Builds tables from a list of columns and ready cells. The header and the lines both go through
 * `line`, which gives each cell its column's width, so titles stand over their values as long as
 * both get the same columns.
 */
#include "zr_desktop/screens/customers/table.h"

#include "zr_base/text.h"

namespace zr_desktop::screens::customers::table {

Element header(Columns columns, const Translations& t) {
  Elements titles;
  for (const Column& each : columns)
    titles.push_back(muted(zr_base::text::to_upper(t(each.title_key)), 12).medium().one_line());
  return column({line(columns, std::move(titles), Role::ColumnHeader).height(47), rule(color::border)});
}

// Needs at least as many cells as columns, in the same order, as they are indexed without a check.
// Cells beyond the last column are dropped.
Element line(Columns columns, Elements cells, Role cell_role) {
  Element cells_row = row().height(row_height).center_y().spacing(16).padding(0, 20).role(Role::TableRow);
  for (std::size_t index = 0; index < columns.size(); ++index)
    cells_row.push(container(std::move(cells[index])).width(columns[index].width).role(cell_role));
  return cells_row;
}

Element pressable_line(Columns columns, Elements cells, Action open) {
  return line(columns, std::move(cells))
      .style(style::row_button(color::subtle, color::hover))
      .on_press(std::move(open));
}

Element whole(Columns columns, const Translations& t, Elements lines) {
  return column({header(columns, t), column(std::move(lines))})
      .padding({.bottom = 12})
      .look(style::card)
      .role(Role::Table);
}

}  // namespace zr_desktop::screens::customers::table
