#pragma once

#include "zr_gui/engine/layout.h"

namespace zr_gui::engine {

/// Something a screen reader would announce. Valid until the scene changes.
struct Item {
  const Box* box;
  Role role;
  std::string name;
  /// A text that is part of a button or of a labelled box, which already says it.
  bool inside_button;
};

/// In reading order.
std::vector<Item> items_of(const Box& layer);

/// What a screen reader reads beside the name: a field's text, unless it is masked, or a pick list's choice, when the
/// list is named by a label of its own.
std::string value_of(const Node& node);

/// What a screen reader knows an element by, laid out or not.
std::string name_of(const Node& node);

/// What a screen reader knows a box by, even one without a role.
Item item_of(const Box& box);

/// Whether it holds other items for a screen reader, rather than being named by the texts in it.
bool holds_items(Role role);

/// The items just beneath a box, in reading order, as a screen reader walks them: boxes without a role are passed
/// through, and the texts in a button, which name it, are left out.
std::vector<Item> children_of(const Box& box);

/// A table as a screen reader counts it: the cells of its header row, and the cells of each other row, of the rows that
/// are laid out, with the place of each among all the table's rows: a long list builds only those in sight.
struct TableShape {
  std::vector<const Box*> headers;
  std::vector<std::vector<const Box*>> rows;
  /// Of each of `rows`, counted from the first row after the headers.
  std::vector<std::size_t> numbers;
  /// Built or not.
  std::size_t all_rows = 0;

  std::size_t columns() const;
  /// Where a cell stands, if it is one of this table's.
  std::optional<std::pair<std::size_t, std::size_t>> place_of(const Box* cell) const;
};

TableShape table_of(const Box& table);

/// The texts in it, joined by blanks, leaving out those of the buttons in it.
std::string texts_in(const Node& node);

}  // namespace zr_gui::engine
