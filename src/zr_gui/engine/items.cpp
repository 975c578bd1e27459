/*
 * Turns laid-out boxes and their nodes into what a screen reader is told: a role, a name and a
 * value for each. One walk lists a whole layer flat, for `items_of`; another stops at the nearest
 * boxes that have a role, for `children_of`. `table_of` builds on the second walk and adds a count
 * over the raw boxes, so that rows a long list has not built still have their numbers. Nothing is
 * kept between calls, and each result points into the boxes it was made from.
 */
#include "zr_gui/engine/items.h"

#include <algorithm>
#include <unordered_map>

namespace zr_gui::engine {
namespace {

void append(std::string& name, std::string_view words) {
  if (!words.empty()) name.append(name.empty() ? "" : " ").append(words);
}

/// A box with a label of its own is read by that label, as a badge by its legend's words rather than its letters.
bool speaks_for_content(const Node& node) {
  return !node.is_button && node.role == Role::None && !node.extras().label.empty();
}

// Looks at the labels of the children but not at that of `node` itself, which callers check first
// when it matters. A text "Total", a box labelled "New" and a button "Edit" side by side give
// "Total New".
void append_texts(const Node& node, std::string& name) {
  if (node.kind == Kind::Text) append(name, node.text);
  for (const auto& child : node.children) {
    if (!child || child.node()->is_button) continue;
    if (speaks_for_content(*child.node()))
      append(name, child.node()->extras().label);
    else
      append_texts(*child.node(), name);
  }
}

}  // namespace

std::string name_of(const Node& node) {
  const Extras& extras = node.extras();
  if (!extras.label.empty()) return extras.label;
  if (node.is_field()) return extras.placeholder;
  std::string name;
  if (node.is_button || node.kind == Kind::Text) append_texts(node, name);
  // Names a button that holds only an icon. A field has returned before this, even with an empty
  // placeholder, so its tooltip does not name it.
  if (name.empty() && extras.tooltip) append_texts(*extras.tooltip.node(), name);
  return name;
}

namespace {

Role role_of(const Node& node) {
  // A picture that has no name is left to the eyes: a screen reader would only say that a picture is there.
  if (node.kind == Kind::Picture && node.extras().label.empty() && !node.extras().tooltip) return Role::None;
  // A role that was set wins over being a button, so a tab or list item that can be pressed stays
  // what it is.
  if (node.role != Role::None) return node.role;
  if (node.is_button) return node.extras().menu ? Role::PickList : Role::Button;
  const bool named = node.kind == Kind::Text || node.extras().tooltip || !node.extras().label.empty();
  return named ? Role::Text : Role::None;
}

// Lists a box before its children, which gives the reading order. A box without a role is still
// listed when it has an id, with `Role::None`. Once set, `inside_button` holds for the whole
// subtree, but it marks only texts: a button within a button stays an item of its own.
void collect(const Box& box, bool inside_button, std::vector<Item>& items) {
  const Node& node = box.node();
  if (const Role role = role_of(node); role != Role::None || !node.extras().id.empty())
    items.push_back({&box, role, name_of(node), inside_button && role == Role::Text});
  for (const auto& child : box.children)
    collect(child, inside_button || node.is_button || speaks_for_content(node), items);
}

void collect_children(const Box& box, bool inside_button, std::vector<Item>& items) {
  for (const auto& child : box.children) {
    const Role role = role_of(child.node());
    if (role == Role::Text && inside_button) continue;
    if (role != Role::None) {
      items.push_back({&child, role, name_of(child.node()), false});
      // What lies beneath an item is left for a later `children_of` on that item's box.
      continue;
    }
    collect_children(child, inside_button || child.node().is_button, items);
  }
}

}  // namespace

std::string value_of(const Node& node) {
  if (node.is_field()) return node.masked ? std::string() : node.text;
  std::string shown;
  // Without a label these texts are already the name, and would be said twice.
  if (node.is_button && node.extras().menu && !node.extras().label.empty()) append_texts(node, shown);
  return shown;
}

std::vector<Item> items_of(const Box& layer) {
  std::vector<Item> items;
  collect(layer, false, items);
  return items;
}

Item item_of(const Box& box) { return {&box, role_of(box.node()), name_of(box.node()), false}; }

bool holds_items(Role role) {
  switch (role) {
    case Role::Dialog:
    case Role::List:
    case Role::ListItem:
    case Role::Table:
    case Role::TableRow:
    case Role::Cell:
    case Role::ColumnHeader:
    case Role::Group:
    case Role::Form:
    case Role::TabList:
    case Role::Alert:
    case Role::Status: return true;
    default: return false;
  }
}

// A button whose role holds items, such as a list item that can be pressed, still gives out its
// texts as items.
std::vector<Item> children_of(const Box& box) {
  std::vector<Item> items;
  // The texts of a labelled box are said by its label, as those of a button are by its name.
  const bool says_its_texts =
      (box.node().is_button && !holds_items(role_of(box.node()))) || speaks_for_content(box.node());
  collect_children(box, says_its_texts, items);
  return items;
}

namespace {

bool has_cells(const Box& row) {
  return std::ranges::any_of(children_of(row), [](const Item& cell) { return cell.role == Role::Cell; });
}

/// Counts the rows of a table in order, those that a long list has not built too.
void number_rows(const Box& box, std::size_t& next, std::unordered_map<const Box*, std::size_t>& numbers) {
  const Role role = item_of(box).role;
  if (role == Role::Table) return;
  if (role == Role::TableRow) {
    // A row of headers alone takes no number, so the first row with cells is 0.
    if (has_cells(box)) numbers[&box] = next++;
    return;
  }
  const bool windowed = box.node().kind == Kind::Windowed;
  const std::size_t start = next;
  for (std::size_t index = 0; index < box.children.size(); ++index) {
    // With one row before the list, `first_row` 40 and three rows built, those are numbered 41, 42
    // and 43.
    if (windowed) next = start + box.first_row + index;
    number_rows(box.children[index], next, numbers);
  }
  // Goes on after the whole list, not after its last built row: with `start` 1, 100 rows loaded
  // and 500 in all, the next row is 501.
  if (windowed) next = start + std::max(box.node().extras().row_count, box.node().extras().rows_in_all);
}

void collect_rows(const Box& box, TableShape& shape, const std::unordered_map<const Box*, std::size_t>& numbers) {
  for (const auto& item : children_of(box)) {
    if (item.role == Role::Table) continue;
    if (item.role != Role::TableRow) {
      collect_rows(*item.box, shape, numbers);
      continue;
    }
    std::vector<const Box*> cells, headers;
    for (const auto& cell : children_of(*item.box)) {
      if (cell.role == Role::Cell) cells.push_back(cell.box);
      if (cell.role == Role::ColumnHeader) headers.push_back(cell.box);
    }
    // Only the first row made of headers alone gives the headers; a later one is dropped, since it
    // has no cells either.
    if (cells.empty() && !headers.empty() && shape.headers.empty())
      shape.headers = std::move(headers);
    else if (!cells.empty()) {
      shape.rows.push_back(std::move(cells));
      const auto number = numbers.find(item.box);
      shape.numbers.push_back(number != numbers.end() ? number->second : shape.numbers.size());
    }
  }
}

}  // namespace

std::size_t TableShape::columns() const {
  std::size_t most = headers.size();
  for (const auto& cells : rows) most = std::max(most, cells.size());
  return most;
}

// The row returned is an index into `rows`, not the place among all rows, which is in `numbers`. A
// header cell is not found.
std::optional<std::pair<std::size_t, std::size_t>> TableShape::place_of(const Box* cell) const {
  for (std::size_t row = 0; row < rows.size(); ++row)
    if (const auto at = std::ranges::find(rows[row], cell); at != rows[row].end())
      return std::pair{row, static_cast<std::size_t>(at - rows[row].begin())};
  return std::nullopt;
}

TableShape table_of(const Box& table) {
  std::unordered_map<const Box*, std::size_t> numbers;
  std::size_t all_rows = 0;
  // Starts from the children, because `number_rows` turns back at a table, which also keeps the
  // rows of a nested table out of the count.
  for (const auto& child : table.children) number_rows(child, all_rows, numbers);
  TableShape shape;
  collect_rows(table, shape, numbers);
  shape.all_rows = std::max(all_rows, shape.rows.size());
  return shape;
}

std::string texts_in(const Node& node) {
  std::string texts;
  append_texts(node, texts);
  return texts;
}

}  // namespace zr_gui::engine
