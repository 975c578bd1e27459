#include "zr_gui/qt/accessible.h"

#include <chrono>
#include <map>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_set>

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>

#include "zr_base/text.h"
#include "zr_gui/engine/items.h"
#include "zr_gui/engine/settling.h"
#include "zr_gui/qt/convert.h"
#include "zr_gui/qt/main_window.h"

namespace zr_gui::qt {
namespace {

using engine::Box;
using engine::Identity;
using engine::Item;

/// Marks the line edit that serves a masked field. It is set before the edit holds any text.
constexpr const char* masked_property = "zr_masked";

QAccessible::Role qt_role(Role role) {
  switch (role) {
    case Role::None: return QAccessible::NoRole;
    case Role::Text: return QAccessible::StaticText;
    case Role::Button: return QAccessible::Button;
    case Role::Link: return QAccessible::Link;
    case Role::Field: return QAccessible::EditableText;
    case Role::CheckBox:
    case Role::Switch: return QAccessible::CheckBox;
    case Role::Radio: return QAccessible::RadioButton;
    case Role::Tab: return QAccessible::PageTab;
    case Role::TabList: return QAccessible::PageTabList;
    case Role::PickList: return QAccessible::ComboBox;
    case Role::Picture: return QAccessible::Graphic;
    case Role::Dialog: return QAccessible::Dialog;
    case Role::List: return QAccessible::List;
    case Role::ListItem: return QAccessible::ListItem;
    case Role::Table: return QAccessible::Table;
    case Role::TableRow: return QAccessible::Row;
    case Role::Cell: return QAccessible::Cell;
    case Role::ColumnHeader: return QAccessible::ColumnHeader;
    case Role::Heading: return QAccessible::Heading;
    case Role::Group: return QAccessible::Grouping;
    case Role::Form: return QAccessible::Form;
    // What Orca speaks as it shows, where an alert message is taken for a dialog and is not spoken.
    case Role::Alert:
    case Role::Status: return QAccessible::Notification;
  }
  return QAccessible::NoRole;
}

/// Where assistive technology is told that a place of a widget lies: in the screen's own pixels, where a magnifier
/// that follows the focus looks for it. Qt's bridge on Windows scales what it is given itself; the one to AT-SPI hands
/// it on as it is, in the window's logical pixels.
QRect on_screen(const QWidget& widget, const QRectF& place) {
  const QRectF global = place.translated(widget.mapToGlobal(QPointF()));
  const qreal ratio = widget.devicePixelRatioF();
  if (ratio == 1 || QGuiApplication::platformName() == "windows") return global.toRect();
  // Qt keeps a screen's corner where the system has it, and scales only what lies beyond it.
  const QPointF corner = widget.screen() ? QPointF(widget.screen()->geometry().topLeft()) : QPointF();
  return QRectF(corner + (global.topLeft() - corner) * ratio, global.size() * ratio).toRect();
}

/// One of Qt's widgets, placed on the screen as the window's elements are.
class PlacedWidget : public QAccessibleWidget {
 public:
  using QAccessibleWidget::QAccessibleWidget;
  QRect rect() const override { return widget()->isVisible() ? on_screen(*widget(), widget()->rect()) : QRect(); }
};

const Box* first_heading(const Box& box) {
  if (box.node().role == Role::Heading) return &box;
  for (const auto& child : box.children)
    if (const Box* found = first_heading(child)) return found;
  return nullptr;
}

/// A dialog, group, list or table is named by its title; a cell, row, list item or alert without a label by the texts
/// in it.
std::string name_of(const Item& item) {
  if (!item.name.empty() || !engine::holds_items(item.role)) return item.name;
  switch (item.role) {
    case Role::Dialog:
    case Role::Group:
    case Role::Form:
    case Role::TabList:
    case Role::List:
    case Role::Table: {
      const Box* title = first_heading(*item.box);
      return title ? title->node().text : std::string();
    }
    case Role::ColumnHeader: {
      // A header that sorts its column holds a button that says what the column is.
      std::string texts = engine::texts_in(item.box->node());
      for (const auto& within : texts.empty() ? engine::children_of(*item.box) : std::vector<Item>{})
        texts.append(texts.empty() || within.name.empty() ? "" : " ").append(within.name);
      return texts;
    }
    default: return engine::texts_in(item.box->node());
  }
}

/// What a screen reader is told of when it changes.
struct Facts {
  Role role = Role::None;
  std::string name, description, value;
  bool checked = false, selected = false, expanded = false, disabled = false, busy = false;
  /// The control that holds it, as the screen reader finds it: none for those of the window itself.
  Identity within = 0;
};

class AccessibleWindow;

/// Holds only the identity: the element behind it is made anew with every view.
class AccessibleElement final : public QAccessibleInterface,
                                public QAccessibleActionInterface,
                                public QAccessibleTextInterface,
                                public QAccessibleTableInterface,
                                public QAccessibleTableCellInterface {
 public:
  AccessibleElement(MainWindow& window, Identity identity) : window_(window), identity_(identity) {}

  bool isValid() const override;
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return window_.windowHandle(); }
  QAccessibleInterface* parent() const override;
  QAccessibleInterface* child(int index) const override;
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override {
    if (!box()) return 0;
    const auto slots = list_slots();
    return static_cast<int>(slots ? slots->all : children().size());
  }
  int indexOfChild(const QAccessibleInterface* child) const override;
  void setText(QAccessible::Text, const QString&) override {}
  Identity identity() const { return identity_; }

  /// Without the marks that set a value from outside apart in a sentence: a screen reader reads the words in their
  /// logical order, and some spell such marks out.
  QString text(QAccessible::Text kind) const override {
    QString words = told(kind);
    words.removeIf([](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; });
    return words;
  }

  QString told(QAccessible::Text kind) const {
    if (!box()) return kind == QAccessible::Name ? told_words() : QString();
    switch (kind) {
      case QAccessible::Name: return to_qt(item().role == Role::TableRow ? row_name() : name_of(item()));
      case QAccessible::Description: return to_qt(box()->node().extras().description);
      case QAccessible::Value: return to_qt(value());
      default: return {};
    }
  }

  QRect rect() const override { return box() ? on_screen(window_, to_qt(box()->rect)) : QRect(); }

  QAccessible::Role role() const override {
    if (!box()) return told_words().isNull() ? QAccessible::NoRole : QAccessible::Notification;
    // A button that is on or off, such as a chosen filter or section, is a toggle; Qt's bridge to AT-SPI has no toggle
    // button, and a push button's state is never read out, so it is the check box that it is nearest to.
    if (item().role == Role::Button && box()->node().checkable) return QAccessible::CheckBox;
    if (item().role == Role::List && counted_whole()) return QAccessible::Table;
    if (counted_list()) return QAccessible::Row;
    return qt_role(item().role);
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!box()) return state;
    const engine::Node& node = box()->node();
    const engine::Scene& scene = window_.scene();
    const Role role = item().role;
    state.disabled = node.is_disabled();
    state.busy = node.extras().busy;
    state.focusable = node.takes_focus() || scene.heading_read() == identity_;
    state.focused = scene.focused() == identity_ || scene.heading_read() == identity_;
    state.checkable = role == Role::CheckBox || role == Role::Switch || role == Role::Radio ||
                      (role == Role::Button && node.checkable);
    state.checked = state.checkable && node.checked;
    state.selected = node.checked;
    state.selectable = role == Role::Tab || role == Role::Radio || role == Role::ListItem;
    state.passwordEdit = node.masked;
    state.editable = node.is_field() && !node.is_disabled();
    state.modal = role == Role::Dialog;
    // The dialog that takes the keys is the active one: a screen reader that finds a dialog in the window that is not,
    // as when the window comes up with one open, calls it an unfocused dialog beside the window's name.
    state.active = role == Role::Dialog && scene.is_reachable(identity_);
    if (const auto expanded = scene.is_expanded(*box())) {
      state.expandable = true;
      state.expanded = *expanded;
      state.collapsed = !*expanded;
    }
    state.offscreen = box()->rect.within(box()->clip).empty();
    return state;
  }

  Facts facts() const {
    const Item seen = item();
    const QAccessible::State now = state();
    return {seen.role,
            name_of(seen),
            box()->node().extras().description,
            value(),
            bool(now.checked),
            bool(now.selected),
            bool(now.expanded),
            bool(now.disabled),
            bool(now.busy)};
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    // A masked field has no text to give, and so no events that could carry it. A pick list named by its label gives
    // its choice as its text, as an edit beside a label does.
    if (type == QAccessible::TextInterface && box() &&
        ((box()->node().is_field() && !box()->node().masked) ||
         (item().role == Role::PickList && !box()->node().extras().label.empty())))
      return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::TableInterface && box() && (item().role == Role::Table || counted_whole()))
      return static_cast<QAccessibleTableInterface*>(this);
    if (type == QAccessible::TableCellInterface && box() &&
        ((item().role == Role::Cell && table_box()) || counted_list()))
      return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }

  QStringList actionNames() const override {
    if (!box() || !box()->node().takes_focus()) return {};
    return box()->node().is_button ? QStringList{pressAction(), setFocusAction()} : QStringList{setFocusAction()};
  }

  void doAction(const QString& name) override {
    if (!actionNames().contains(name) || !window_.scene().is_reachable(identity_)) return;
    if (name == pressAction()) {
      window_.scene().activate(*box());
    } else {
      // Focus given by a screen reader brings its control into sight, as Tab does.
      window_.scene().focus(identity_, true);
      window_.scene().reveal(identity_);
    }
    window_.wake();
  }

  // The text of a field that is painted, not edited: the edited one is the line edit's. A pick list's choice is
  // selected whole, as in the lists of the system that take typing, so that a screen reader says a new choice.
  void selection(int index, int* start, int* end) const override {
    *start = 0;
    *end = index == 0 && selectionCount() == 1 ? characterCount() : 0;
  }
  int selectionCount() const override { return box() && item().role == Role::PickList && characterCount() ? 1 : 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return static_cast<int>(field_text().size()); }
  void setCursorPosition(int) override {}
  QString text(int start, int end) const override { return field_text().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(field_text().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

  // A table by all its rows, of which a long list builds only those in sight: a screen reader says how many there are.
  int rowCount() const override {
    if (const auto slots = list_slots(); slots && slots->whole) return static_cast<int>(slots->all);
    const auto shape = box() ? engine::table_of(*box()) : engine::TableShape{};
    return shape.rows.empty() ? 0 : static_cast<int>(shape.all_rows);
  }
  int columnCount() const override {
    if (const auto slots = list_slots(); slots && slots->whole) return slots->all ? 1 : 0;
    const auto shape = box() ? engine::table_of(*box()) : engine::TableShape{};
    // Without rows there is no cell to give, and Qt's bridge would read one all the same for a column it counts.
    return shape.rows.empty() ? 0 : static_cast<int>(shape.columns());
  }
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (!box()) return nullptr;
    // A list counted whole: each of its items is a row, and the one cell of its row.
    if (const auto slots = list_slots(); slots && slots->whole)
      return slots->all ? child(std::clamp(row, 0, static_cast<int>(slots->all) - 1)) : no_cell();
    const auto shape = engine::table_of(*box());
    // Qt's bridge to AT-SPI reads a cell's own interface from whatever this gives, unchecked: a place beside the table
    // gives the nearest cell rather than none, and a table without rows a cell that stands nowhere.
    if (shape.rows.empty()) return no_cell();
    const auto built = std::ranges::find(shape.numbers, static_cast<std::size_t>(std::max(row, 0)));
    // A row out of sight that is not built has cells that know their place, and no words.
    if (row >= 0 && row < static_cast<int>(shape.all_rows) && built == shape.numbers.end())
      return unbuilt_cell(row, std::clamp(column, 0, static_cast<int>(shape.columns()) - 1));
    const std::size_t index = built != shape.numbers.end() ? static_cast<std::size_t>(built - shape.numbers.begin())
                              : row < 0                    ? 0
                                                           : shape.rows.size() - 1;
    const auto& cells = shape.rows[index];
    return element(cells[std::clamp<std::size_t>(std::max(column, 0), 0, cells.size() - 1)]);
  }
  QString columnDescription(int column) const override {
    const auto shape = box() ? engine::table_of(*box()) : engine::TableShape{};
    return column >= 0 && column < std::ssize(shape.headers) ? to_qt(engine::item_of(*shape.headers[column]).name)
                                                             : QString();
  }
  QString rowDescription(int) const override { return {}; }
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  int selectedCellCount() const override { return 0; }
  QList<QAccessibleInterface*> selectedCells() const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

  // A cell of a table.
  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    const engine::Box* table = table_box();
    if (!table) return {};
    const auto shape = engine::table_of(*table);
    const auto place = shape.place_of(box());
    if (!place || place->second >= shape.headers.size()) return {};
    return {element(shape.headers[place->second])};
  }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return cell_place().second; }
  int rowIndex() const override { return cell_place().first; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override {
    if (const AccessibleElement* list = counted_list()) return const_cast<AccessibleElement*>(list);
    const engine::Box* table = table_box();
    return table ? element(table) : nullptr;
  }

 private:
  const engine::Box* box() const { return window_.scene().find(identity_); }
  /// Of a notice that has gone since it was told: the words that it was told with. None of anything else.
  QString told_words() const;
  /// An open pick list holds its menu, as the lists of the system do.
  std::vector<Item> children() const {
    const engine::Scene& scene = window_.scene();
    return scene.menu_owner() == identity_ ? engine::children_of(*scene.menu()) : engine::children_of(*box());
  }
  Item item() const { return engine::item_of(*box()); }
  AccessibleWindow& accessible_window() const;

  std::string value() const { return engine::value_of(box()->node()); }
  QAccessibleInterface* element(const engine::Box* of) const;
  QAccessibleInterface* no_cell() const;
  QAccessibleInterface* unbuilt_cell(int row, int column) const;
  QAccessibleInterface* unbuilt_item(int index) const;

  /// A long list builds only the items near sight: a screen reader is told of all of them, as it is of a table's rows,
  /// and of where each built one stands among them.
  /// A grid of cards is built a line at a time: its items are those of its lines, in their order.
  struct Slots {
    std::size_t first = 0, all = 0, per_line = 1;
    /// Counted whole, however many of its items are loaded.
    bool whole = false;
  };
  std::optional<Slots> list_slots() const {
    const engine::Box* list = box();
    if (!list || list->node().kind != engine::Kind::Windowed || item().role != Role::List ||
        window_.scene().menu_owner() == identity_)
      return std::nullopt;
    const auto& more = list->node().extras();
    const auto is_item = [](const engine::Box& box) { return engine::item_of(box).role == Role::ListItem; };
    if (more.items_per_line > 1) {
      if (!std::ranges::all_of(list->children,
                               [&](const engine::Box& line) { return std::ranges::all_of(line.children, is_item); }))
        return std::nullopt;
      const std::size_t first = list->first_row * more.items_per_line;
      std::size_t built = 0;
      for (const auto& line : list->children) built += line.children.size();
      return Slots{first, std::max(more.items_in_all, first + built), more.items_per_line, more.counted};
    }
    if (!std::ranges::all_of(list->children, is_item)) return std::nullopt;
    return Slots{list->first_row, std::max({more.row_count, more.rows_in_all, list->first_row + list->children.size()}),
                 1, more.counted};
  }
  /// A long list counted whole is told as a table of one column, whose rows are its items: a screen reader takes a
  /// table's count from the table, and counts a list by asking each of its items, for thousands a wait of seconds.
  bool counted_whole() const {
    const auto slots = list_slots();
    return slots && slots->whole;
  }
  /// The list counted whole that this item is a row of.
  const AccessibleElement* counted_list() const {
    if (!box() || item().role != Role::ListItem) return nullptr;
    const auto* list = dynamic_cast<const AccessibleElement*>(parent());
    return list && list->counted_whole() ? list : nullptr;
  }
  /// The built item at this place among all of them, if it is built.
  const engine::Box* built_item(const Slots& slots, std::size_t at) const {
    const auto& rows = box()->children;
    if (at < slots.first) return nullptr;
    const std::size_t line = (at - slots.first) / slots.per_line, place = (at - slots.first) % slots.per_line;
    if (line >= rows.size()) return nullptr;
    if (slots.per_line == 1) return &rows[line];
    return place < rows[line].children.size() ? &rows[line].children[place] : nullptr;
  }

  /// The table that this cell is in.
  const engine::Box* table_box() const {
    const engine::Trail trail = window_.scene().trail_to(identity_);
    const auto table = std::find_if(trail.rbegin(), trail.rend(),
                                    [](const engine::Box* box) { return engine::item_of(*box).role == Role::Table; });
    return table == trail.rend() ? nullptr : *table;
  }

  std::pair<int, int> cell_place() const {
    if (const AccessibleElement* list = counted_list()) return {list->indexOfChild(this), 0};
    const engine::Box* table = table_box();
    const auto shape = table ? engine::table_of(*table) : engine::TableShape{};
    const auto place = shape.place_of(box());
    return place ? std::pair{static_cast<int>(shape.numbers[place->first]), static_cast<int>(place->second)}
                 : std::pair{-1, -1};
  }
  QString field_text() const { return box() ? to_qt(value()) : QString(); }

  /// A row of a table, with each of its cells after the header of its column: Qt's bridge cannot have a row's cells
  /// taken for the focus, and so the headers that a screen reader reads with a cell come with the row.
  std::string row_name() const {
    const Item row = item();
    const engine::Box* table = table_box();
    // A row that is pressed is named by its texts, as a button is, unless it has a label of its own.
    if (!box()->node().extras().label.empty() || !table) return name_of(row);
    const auto shape = engine::table_of(*table);
    std::string named;
    for (const auto& cell : engine::children_of(*box())) {
      const auto place = shape.place_of(cell.box);
      const std::string value = name_of(cell);
      if (value.empty()) continue;
      const std::string header = place && place->second < shape.headers.size()
                                     ? name_of(engine::item_of(*shape.headers[place->second]))
                                     : std::string();
      named.append(named.empty() ? "" : ", ").append(header.empty() ? value : header + ": " + value);
    }
    return named.empty() ? name_of(row) : named;
  }

  MainWindow& window_;
  Identity identity_;
};

/// What stands where the scene has built nothing: no words, no children and no place on the screen.
class Wordless : public QAccessibleInterface {
 public:
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text) const override { return {}; }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return {}; }
};

/// A cell with no words: what a screen reader is given where the scene has no cell to show.
class WordlessCell : public Wordless, public QAccessibleTableCellInterface {
 public:
  QAccessible::Role role() const override { return QAccessible::Cell; }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
  }

  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
};

/// What a table without rows gives for a cell that it is asked for: a cell of no row or column, with no header, that is
/// in no tree.
class NoCell final : public WordlessCell {
 public:
  bool isValid() const override { return true; }
  QAccessibleInterface* parent() const override { return nullptr; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = true;
    return state;
  }
  int columnIndex() const override { return -1; }
  int rowIndex() const override { return -1; }
  QAccessibleInterface* table() const override { return nullptr; }
};

/// A cell of a row that a long list has not built: it stands out of sight, knows its place and its table, and has no
/// words to give.
class UnbuiltCell final : public WordlessCell {
 public:
  UnbuiltCell(MainWindow& window, Identity table, int row, int column)
      : window_(window), table_(table), row_(row), column_(column) {}

  /// Only while its table still has its row: one that has grown shorter has no such place.
  bool isValid() const override;
  QWindow* window() const override { return window_.windowHandle(); }
  QAccessibleInterface* parent() const override { return table(); }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = state.offscreen = true;
    return state;
  }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  QAccessibleInterface* table() const override;

 private:
  MainWindow& window_;
  Identity table_;
  int row_, column_;
};

/// An item of a long list that is not built: it stands out of sight in its list, and has no words to give. In a list
/// told as a table it is a row, and the one cell of its row.
class UnbuiltItem final : public Wordless, public QAccessibleTableCellInterface {
 public:
  UnbuiltItem(MainWindow& window, Identity list, int index) : window_(window), list_(list), index_(index) {}

  /// Only while its list still has its place: one that has grown shorter has no such item.
  bool isValid() const override;
  QWindow* window() const override { return window_.windowHandle(); }
  QAccessibleInterface* parent() const override;
  QAccessible::Role role() const override { return in_table() ? QAccessible::Row : QAccessible::ListItem; }
  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TableCellInterface && in_table() ? static_cast<QAccessibleTableCellInterface*>(this)
                                                                 : nullptr;
  }
  bool isSelected() const override { return false; }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return 0; }
  int rowIndex() const override { return index_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return in_table() ? parent() : nullptr; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = state.offscreen = true;
    return state;
  }
  Identity list() const { return list_; }
  int index() const { return index_; }

 private:
  bool in_table() const {
    const QAccessibleInterface* list = parent();
    return list && list->role() == QAccessible::Table;
  }

  MainWindow& window_;
  Identity list_;
  int index_;
};

class AccessibleWindow final : public PlacedWidget {
 public:
  explicit AccessibleWindow(MainWindow& window) : PlacedWidget(&window, QAccessible::Window), window_(window) {}

  ~AccessibleWindow() override {
    if (no_cell_) QAccessible::deleteAccessibleInterface(no_cell_);
    for (const auto& [identity, id] : known_) QAccessible::deleteAccessibleInterface(id);
    for (const auto& [place, id] : unbuilt_) QAccessible::deleteAccessibleInterface(id);
    for (const auto& [identity, id] : retired_) QAccessible::deleteAccessibleInterface(id);
  }

  int childCount() const override { return static_cast<int>(items().size()); }

  QAccessibleInterface* child(int index) const override {
    const auto all = items();
    return index >= 0 && index < std::ssize(all) ? shown(all[index].box->identity) : nullptr;
  }

  int indexOfChild(const QAccessibleInterface* child) const override { return index_in(items(), child); }

  /// The line edit that serves the field being edited: it stands in the field's place, where a screen reader finds the
  /// form or dialog around it. A masked field's edit too, which gives no text: one that stood elsewhere was not found
  /// among its parent's children, and a screen reader said nothing of the focus that came to it.
  QLineEdit* editing_line() const {
    auto* line = qobject_cast<QLineEdit*>(window_.editor().widget());
    return line && window_.scene().find(window_.editor().field()) ? line : nullptr;
  }

  /// The control as a screen reader is given it: the field being edited is its line edit.
  QAccessibleInterface* shown(Identity identity) const {
    QLineEdit* line = editing_line();
    return line && identity == window_.editor().field() ? QAccessible::queryAccessibleInterface(line)
                                                        : element(identity);
  }

  QAccessibleInterface* focusChild() const override {
    if (QWidget* editing = window_.editor().widget()) return QAccessible::queryAccessibleInterface(editing);
    const Identity reading = window_.scene().focused() ? window_.scene().focused() : window_.scene().heading_read();
    return reading ? element(reading) : nullptr;
  }

  int index_in(const std::vector<Item>& items, const QAccessibleInterface* child) const {
    const auto* wanted = dynamic_cast<const AccessibleElement*>(child);
    QLineEdit* line = editing_line();
    const Identity identity = wanted                                     ? wanted->identity()
                              : line && child && child->object() == line ? window_.editor().field()
                                                                         : 0;
    const auto found =
        std::ranges::find_if(items, [&](const Item& item) { return identity && item.box->identity == identity; });
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
  }

  /// The window's own children: the page layer's, and the alerts that it covers, which are still said. An open menu is
  /// within its pick list.
  std::vector<Item> items() const {
    const engine::Scene& scene = window_.scene();
    const engine::Box& layer = scene.page_layer();
    auto all = engine::children_of(layer);
    if (&layer != &scene.root())
      for (const auto& item : engine::items_of(scene.root()))
        if (item.role == Role::Alert && !scene.is_reachable(item.box->identity)) all.push_back(item);
    return all;
  }

  QAccessibleInterface* no_cell() const {
    if (!no_cell_) no_cell_ = QAccessible::registerAccessibleInterface(new NoCell);
    return QAccessible::accessibleInterface(no_cell_);
  }

  QAccessibleInterface* unbuilt_cell(Identity table, int row, int column) const {
    auto [entry, is_new] = unbuilt_.try_emplace(std::tuple{table, row, column});
    if (is_new) entry->second = QAccessible::registerAccessibleInterface(new UnbuiltCell(window_, table, row, column));
    return QAccessible::accessibleInterface(entry->second);
  }

  /// Kept beside the cells, as of no column.
  QAccessibleInterface* unbuilt_item(Identity list, int index) const {
    auto [entry, is_new] = unbuilt_.try_emplace(std::tuple{list, index, -1});
    if (is_new) entry->second = QAccessible::registerAccessibleInterface(new UnbuiltItem(window_, list, index));
    return QAccessible::accessibleInterface(entry->second);
  }

  QAccessibleInterface* element(Identity identity) const {
    auto [entry, is_new] = known_.try_emplace(identity);
    if (is_new) entry->second = QAccessible::registerAccessibleInterface(new AccessibleElement(window_, identity));
    return QAccessible::accessibleInterface(entry->second);
  }

  /// Whether a control that has gone is still answered for: a screen reader reads the control that last held the focus
  /// when it speaks the next one, and one that is not there to answer makes it say nothing of the new focus.
  /// The screen reader walks up from it too, through the parents that it has kept of it, and so they are kept with it.
  bool keeps(Identity identity) const {
    return identity && (std::ranges::find(held_, identity) != held_.end() ||
                        std::ranges::find(departed_, identity) != departed_.end() || told_.contains(identity));
  }

  /// A notice told is read by a screen reader a moment later: one that the next key has taken away, such as the count
  /// of a search that Enter leaves for the row that it found, still answers with its words for that moment, where it
  /// would answer with none and be said as a bare notification.
  const std::string* told_words(Identity identity) const {
    const auto found = told_.find(identity);
    return found == told_.end() ? nullptr : &found->second.words;
  }

  void announce() {
    const auto at = std::chrono::steady_clock::now();
    // The moment counts from the turn on which the notice went, however many turns it was shown for: a turn that only
    // redraws something else while it shows must not end it.
    for (auto& [identity, told] : told_)
      if (window_.scene().find(identity))
        told.gone.reset();
      else if (!told.gone)
        told.gone = at;
    std::erase_if(
        told_, [&](const auto& entry) { return entry.second.gone && at - *entry.second.gone > told_notice_answers; });
    std::erase_if(known_, [&](const auto& entry) {
      return !window_.scene().find(entry.first) && !keeps(entry.first) &&
             (QAccessible::deleteAccessibleInterface(entry.second), true);
    });
    std::erase_if(retired_, [&](const auto& entry) {
      return !keeps(entry.first) && (QAccessible::deleteAccessibleInterface(entry.second), true);
    });
    // Those whose place went with their list or table, or as it grew shorter. A screen reader that walks a list of
    // thousands leaves one in each place: each list's count is read once for all of its own, and not for each one.
    std::optional<Identity> owner;
    int rows = 0, items = 0;
    std::erase_if(unbuilt_, [&](const auto& entry) {
      const auto& [of, row, column] = entry.first;
      if (owner != of) {
        owner = of;
        QAccessibleInterface* holder = window_.scene().find(of) ? element(of) : nullptr;
        QAccessibleTableInterface* table = holder ? holder->tableInterface() : nullptr;
        rows = table ? table->rowCount() : 0;
        items = holder ? holder->childCount() : 0;
      }
      return row >= (column < 0 ? items : rows) && (QAccessible::deleteAccessibleInterface(entry.second), true);
    });
    // All that is shown, and not only the active layer: what a menu or dialog covers may change beneath it.
    std::unordered_map<Identity, Facts> now;
    gather(engine::children_of(window_.scene().root()), 0, now);
    if (const auto& menu = window_.scene().menu())
      gather(engine::children_of(*menu), window_.scene().menu_owner(), now);
    // A notice that goes on the turn on which one with its words comes elsewhere, as a line's notice when the next
    // step's form is built, is the one already said.
    carried_alerts_.clear();
    for (const auto& [identity, facts] : facts_)
      if (facts.role == Role::Alert && !now.contains(identity)) carried_alerts_.insert(facts.name);
    for (const auto& [identity, facts] : now) tell_changes(identity, facts);
    std::erase_if(met_within_, [&](const auto& entry) { return !now.contains(entry.first); });
    facts_ = std::move(now);
    std::unordered_map<Identity, std::string> counts;
    for (const auto& [identity, facts] : facts_)
      if (facts.role == Role::Status) counts.emplace(identity, zr_base::text::is_blank(facts.name) ? "" : facts.name);
    settling_.shown(counts, window_.loop().time());
    tell_settled();
    announce_focus();
  }

  /// A count or total that changes beneath the field being typed in is said, as an alert that shows, once it has held
  /// for a moment: the loop comes back for it then.
  void tell_settled() {
    const Instant at = window_.loop().time();
    for (const auto& [identity, words] : settling_.due(at)) {
      send(element(identity), QAccessible::ObjectShow);
      told_[identity] = {words, std::nullopt};
    }
    const auto wait = settling_.next(at);
    if (!wait || settle_asked_) return;
    settle_asked_ = true;
    window_.loop().after(*wait, [&window = window_] {
      auto* accessible = QAccessible::isActive()
                             ? dynamic_cast<AccessibleWindow*>(QAccessible::queryAccessibleInterface(&window))
                             : nullptr;
      if (!accessible) return;
      accessible->settle_asked_ = false;
      accessible->tell_settled();
    });
    window_.wake();
  }

 private:
  void gather(const std::vector<Item>& items, Identity within, std::unordered_map<Identity, Facts>& facts) const {
    for (const auto& item : items) {
      const auto* seen = static_cast<AccessibleElement*>(element(item.box->identity));
      Facts told = seen->facts();
      told.within = within;
      facts.emplace(item.box->identity, std::move(told));
      gather(engine::children_of(*item.box), item.box->identity, facts);
    }
  }

  /// A control that has come into another one, as a step's button kept by its id into the next step's form: a screen
  /// reader keeps the parent that it first asked for, and Qt's bridge tells it of no new one, so that it would say the
  /// focus had left the form. It is given the control as one that it has not met; the one that it met still answers
  /// while it may be read as the control that held the focus. The focused control stays the one that it reads until
  /// the focus leaves it.
  void renew_if_moved(Identity identity, Identity within) {
    const auto [met, first] = met_within_.try_emplace(identity, within);
    if (first || met->second == within || window_.scene().focused() == identity) return;
    met->second = within;
    const auto found = known_.find(identity);
    if (found == known_.end()) return;
    retired_.emplace_back(identity, found->second);
    known_.erase(found);
  }

  static void send(QAccessibleInterface* about, QAccessible::Event kind) {
    QAccessibleEvent event(about, kind);
    QAccessible::updateAccessibility(&event);
  }

  static void send_state(QAccessibleInterface* about, QAccessible::State changed) {
    QAccessibleStateChangeEvent event(about, changed);
    QAccessible::updateAccessibility(&event);
  }

  void tell_changes(Identity identity, const Facts& now) {
    const auto before = facts_.find(identity);
    const bool is_new = before == facts_.end() || before->second.role != now.role;
    renew_if_moved(identity, now.within);
    QAccessibleInterface* about = element(identity);
    // One that has no words yet, as a notice whose text comes a moment later, would be said as a bare notification.
    if (now.role == Role::Alert && !zr_base::text::is_blank(now.name) &&
        (is_new ? !carried_alerts_.contains(now.name) : before->second.name != now.name)) {
      // Qt's bridge to AT-SPI passes no Alert event on: an alert that shows is what screen readers speak there.
      send(about, QAccessible::ObjectShow);
      send(about, QAccessible::Alert);
      told_[identity] = {now.name, std::nullopt};
    }
    if (is_new) return;
    const Facts& was = before->second;
    if (was.name != now.name) send(about, QAccessible::NameChanged);
    if (was.description != now.description) send(about, QAccessible::DescriptionChanged);
    // One event for each state: Qt's bridge to AT-SPI passes on only the first that an event names. It has no word for
    // expanded, which is read from the states.
    QAccessible::State checked, expanded, disabled, busy;
    checked.checked = true;
    expanded.expanded = expanded.collapsed = true;
    disabled.disabled = true;
    busy.busy = true;
    if (was.checked != now.checked) send_state(about, checked);
    if (was.expanded != now.expanded) send_state(about, expanded);
    if (was.disabled != now.disabled) send_state(about, disabled);
    if (was.busy != now.busy) send_state(about, busy);
    // A tab, a section or a filter chosen: its own event, which the bridge gives as the selected state's change.
    if (was.selected != now.selected)
      send(about, now.selected ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
    // The field being edited tells of its changes through its line edit; a pick list chosen from by keys has none.
    const engine::Box* box = window_.scene().find(identity);
    if (was.value != now.value && !(window_.scene().focused() == identity && box && box->node().is_field())) {
      if (now.role == Role::PickList) {
        // The new choice comes before the old one goes: a screen reader speaks an insertion that is the selected
        // text, and it would call the removal of the old, selected choice a deleted selection.
        QAccessibleTextInsertEvent inserted(about, 0, to_qt(now.value));
        QAccessible::updateAccessibility(&inserted);
        QAccessibleTextRemoveEvent removed(about, static_cast<int>(to_qt(now.value).size()), to_qt(was.value));
        QAccessible::updateAccessibility(&removed);
      } else {
        QAccessibleTextUpdateEvent updated(about, 0, to_qt(was.value), to_qt(now.value));
        QAccessible::updateAccessibility(&updated);
      }
      QAccessibleValueChangeEvent value(about, to_qt(now.value));
      QAccessible::updateAccessibility(&value);
    }
  }

  /// A control and the controls that hold it, up to the window.
  std::vector<Identity> line_of(Identity identity) const {
    std::vector<Identity> line;
    for (QAccessibleInterface* at = element(identity); at && at != this; at = at->parent())
      if (const auto* kept = dynamic_cast<const AccessibleElement*>(at))
        line.push_back(kept->identity());
      else
        break;
    return line;
  }

  void announce_focus() {
    const engine::Scene& scene = window_.scene();
    const Identity reading = scene.focused() ? scene.focused() : scene.heading_read();
    const bool new_page = std::exchange(pages_, scene.pages_shown()) != pages_;
    const Identity before = std::exchange(announced_focus_, reading);
    const bool moved = before != reading;
    // A moment without focus between the two, as when the focus waits for the program's, keeps the control before it.
    if (moved && before) departed_ = std::move(held_);
    if (moved) held_ = reading ? line_of(reading) : std::vector<Identity>{};
    if (!reading || (!moved && !new_page)) return;
    if (QWidget* editing = window_.editor().widget()) {
      // A line edit that has just taken the focus announces itself, but only in the active window.
      if (!moved || !window_.isActiveWindow()) send(QAccessible::queryAccessibleInterface(editing), QAccessible::Focus);
      return;
    }
    send(element(reading), QAccessible::Focus);
  }

  MainWindow& window_;
  mutable std::unordered_map<Identity, QAccessible::Id> known_;
  mutable QAccessible::Id no_cell_ = 0;
  mutable std::map<std::tuple<Identity, int, int>, QAccessible::Id> unbuilt_;
  /// Those replaced by a control met anew, until nothing reads them.
  std::vector<std::pair<Identity, QAccessible::Id>> retired_;
  std::unordered_set<std::string> carried_alerts_;
  /// Where each control shown stood when the screen reader was given it.
  std::unordered_map<Identity, Identity> met_within_;
  std::unordered_map<Identity, Facts> facts_;
  Identity announced_focus_ = 0;
  std::vector<Identity> held_, departed_;
  struct Told {
    std::string words;
    /// The turn on which it was first found gone, and none while it still shows.
    std::optional<std::chrono::steady_clock::time_point> gone;
  };
  static constexpr std::chrono::seconds told_notice_answers{3};
  std::unordered_map<Identity, Told> told_;
  engine::Settling settling_;
  bool settle_asked_ = false;
  std::uint64_t pages_ = 0;
};

AccessibleWindow& AccessibleElement::accessible_window() const {
  return *static_cast<AccessibleWindow*>(QAccessible::queryAccessibleInterface(&window_));
}

QAccessibleInterface* AccessibleElement::no_cell() const { return accessible_window().no_cell(); }

QAccessibleInterface* AccessibleElement::unbuilt_cell(int row, int column) const {
  return accessible_window().unbuilt_cell(identity_, row, column);
}

QAccessibleInterface* AccessibleElement::unbuilt_item(int index) const {
  return accessible_window().unbuilt_item(identity_, index);
}

QAccessibleInterface* UnbuiltItem::parent() const {
  auto* top = static_cast<AccessibleWindow*>(QAccessible::queryAccessibleInterface(&window_));
  return window_.scene().find(list_) ? top->element(list_) : nullptr;
}

bool UnbuiltItem::isValid() const {
  const QAccessibleInterface* list = parent();
  return list && index_ < list->childCount();
}

bool UnbuiltCell::isValid() const {
  const QAccessibleInterface* whole = table();
  auto* shape = whole ? const_cast<QAccessibleInterface*>(whole)->tableInterface() : nullptr;
  return shape && row_ < shape->rowCount();
}

QAccessibleInterface* UnbuiltCell::table() const {
  auto* top = static_cast<AccessibleWindow*>(QAccessible::queryAccessibleInterface(&window_));
  return window_.scene().find(table_) ? top->element(table_) : nullptr;
}

// A control kept after it has gone answers as one that stands nowhere, with no name, role or state.
QString AccessibleElement::told_words() const {
  const std::string* words = accessible_window().told_words(identity_);
  return words ? to_qt(*words) : QString();
}

bool AccessibleElement::isValid() const { return box() != nullptr || accessible_window().keeps(identity_); }

QAccessibleInterface* AccessibleElement::element(const engine::Box* of) const {
  return accessible_window().element(of->identity);
}

QAccessibleInterface* AccessibleElement::parent() const {
  AccessibleWindow& top = accessible_window();
  const engine::Scene& scene = window_.scene();
  const engine::Trail trail = scene.trail_to(identity_);
  const bool in_menu = scene.menu() && !trail.empty() && trail.front() == &*scene.menu();
  const engine::Box* layer = in_menu ? &*scene.menu() : &scene.page_layer();
  if (trail.size() < 2 || std::ranges::find(trail, layer) == trail.end()) return &top;
  for (auto outer = trail.rbegin() + 1; outer != trail.rend() && *outer != layer; ++outer)
    if (engine::item_of(**outer).role != Role::None) return top.element((*outer)->identity);
  return in_menu ? top.element(scene.menu_owner()) : &top;
}

QAccessibleInterface* AccessibleElement::child(int index) const {
  if (!box()) return nullptr;
  if (const auto slots = list_slots()) {
    if (index < 0 || index >= static_cast<int>(slots->all)) return nullptr;
    const engine::Box* built = built_item(*slots, static_cast<std::size_t>(index));
    return built ? accessible_window().shown(built->identity) : unbuilt_item(index);
  }
  const auto all = children();
  return index >= 0 && index < std::ssize(all) ? accessible_window().shown(all[index].box->identity) : nullptr;
}

int AccessibleElement::indexOfChild(const QAccessibleInterface* child) const {
  if (!box()) return -1;
  if (const auto slots = list_slots()) {
    if (const auto* unbuilt = dynamic_cast<const UnbuiltItem*>(child))
      return unbuilt->list() == identity_ ? unbuilt->index() : -1;
    const auto* seen = dynamic_cast<const AccessibleElement*>(child);
    if (!seen) return -1;
    std::size_t at = slots->first;
    for (const auto& row : box()->children)
      for (const engine::Box& item : slots->per_line == 1 ? std::span(&row, 1) : std::span(row.children)) {
        if (item.identity == seen->identity()) return static_cast<int>(at);
        ++at;
      }
    return -1;
  }
  return accessible_window().index_in(children(), child);
}

QAccessibleInterface* served_parent(const QWidget& edit, QAccessibleInterface* own);

/// The line edit of a masked field: a named, focusable edit that holds no text for anyone to read. It stands where its
/// field stands, as the edits of other fields do.
class MaskedLine final : public PlacedWidget {
 public:
  explicit MaskedLine(QLineEdit* line) : PlacedWidget(line, QAccessible::EditableText) {}

  QAccessibleInterface* parent() const override { return served_parent(*widget(), QAccessibleWidget::parent()); }

  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Value ? QString() : QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.passwordEdit = true;
    state.editable = true;
    state.focusable = true;
    return state;
  }
};

/// Where the field that an edit serves stands, so that a screen reader says the form or dialog that the focus has come
/// into, as it does for any other control.
QAccessibleInterface* served_parent(const QWidget& edit, QAccessibleInterface* own) {
  auto* window = dynamic_cast<MainWindow*>(edit.window());
  // The edit of a field that the focus has left stays a while, and stands where it stood no longer.
  const engine::Identity field = window && window->editor().widget() == &edit ? window->editor().field() : 0;
  auto* top = field ? dynamic_cast<AccessibleWindow*>(QAccessible::queryAccessibleInterface(window)) : nullptr;
  return top && window->scene().find(field) ? top->element(field)->parent() : own;
}

/// What the edits of a field share: they stand where their field stands, and give its text as one run.
class FieldEdit : public PlacedWidget, public QAccessibleTextInterface {
 public:
  using PlacedWidget::PlacedWidget;

  QAccessibleInterface* parent() const override { return served_parent(*widget(), QAccessibleWidget::parent()); }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                              : QAccessibleWidget::interface_cast(type);
  }

  void addSelection(int start, int end) override { setSelection(0, start, end); }

  int offsetAtPoint(const QPoint& point) const override {
    for (int offset = 0; offset < characterCount(); ++offset)
      if (characterRect(offset).contains(point)) return offset;
    return -1;
  }

  /// A field's text has one look throughout.
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }
};

/// The line edit of a field, whose text is given as one run: Qt's own gives each offset an empty run of attributes, and
/// a screen reader that joins the runs to read a field's text then drops its last character.
class EditLine final : public FieldEdit {
 public:
  explicit EditLine(QLineEdit* line) : FieldEdit(line, QAccessible::EditableText) {}

  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Value ? line()->text() : QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = line()->isReadOnly();
    state.editable = !line()->isReadOnly();
    state.focusable = true;
    state.selectableText = true;
    return state;
  }

  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index != 0 || !line()->hasSelectedText()) return;
    *start = static_cast<int>(line()->selectionStart());
    *end = static_cast<int>(line()->selectionEnd());
  }
  int selectionCount() const override { return line()->hasSelectedText() ? 1 : 0; }
  void removeSelection(int index) override {
    if (index == 0) line()->deselect();
  }
  void setSelection(int index, int start, int end) override {
    if (index == 0) line()->setSelection(start, end - start);
  }
  int cursorPosition() const override { return line()->cursorPosition(); }
  void setCursorPosition(int position) override { line()->setCursorPosition(position); }
  QString text(int start, int end) const override { return line()->text().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(line()->text().size()); }

  QRect characterRect(int offset) const override {
    const QString all = line()->text();
    if (offset < 0 || offset >= all.size()) return {};
    // Measured from the caret, which knows where the scrolled and aligned text lies.
    const QFontMetrics metrics(line()->font());
    const QRect caret = line()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int left = caret.x() + metrics.horizontalAdvance(all.left(offset)) -
                     metrics.horizontalAdvance(all.left(line()->cursorPosition()));
    const QRect local(left, caret.y(), metrics.horizontalAdvance(all.mid(offset, 1)), caret.height());
    return on_screen(*line(), local);
  }

  void scrollToSubstring(int start, int end) override {
    line()->setCursorPosition(end);
    line()->setCursorPosition(start);
  }

 private:
  QLineEdit* line() const { return static_cast<QLineEdit*>(widget()); }
};

/// The edit of a field of many lines, given as one run of text where its field stands: Qt's own stands beside the
/// page's form, and a screen reader said that the focus had left it.
class EditLines final : public FieldEdit {
 public:
  explicit EditLines(QPlainTextEdit* lines) : FieldEdit(lines, QAccessible::EditableText) {}

  QString text(QAccessible::Text kind) const override {
    return kind == QAccessible::Value ? lines()->toPlainText() : QAccessibleWidget::text(kind);
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = lines()->isReadOnly();
    state.editable = !lines()->isReadOnly();
    state.focusable = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
  }

  void selection(int index, int* start, int* end) const override {
    const QTextCursor cursor = lines()->textCursor();
    *start = *end = 0;
    if (index != 0 || !cursor.hasSelection()) return;
    *start = cursor.selectionStart();
    *end = cursor.selectionEnd();
  }
  int selectionCount() const override { return lines()->textCursor().hasSelection() ? 1 : 0; }
  void removeSelection(int index) override {
    if (index != 0) return;
    QTextCursor cursor = lines()->textCursor();
    cursor.clearSelection();
    lines()->setTextCursor(cursor);
  }
  void setSelection(int index, int start, int end) override {
    if (index != 0) return;
    QTextCursor cursor(lines()->document());
    cursor.setPosition(std::clamp(start, 0, characterCount()));
    cursor.setPosition(std::clamp(end, 0, characterCount()), QTextCursor::KeepAnchor);
    lines()->setTextCursor(cursor);
  }
  int cursorPosition() const override { return lines()->textCursor().position(); }
  void setCursorPosition(int position) override { setSelection(0, position, position); }
  QString text(int start, int end) const override { return lines()->toPlainText().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(lines()->toPlainText().size()); }

  QRect characterRect(int offset) const override {
    if (offset < 0 || offset >= characterCount()) return {};
    QTextCursor cursor(lines()->document());
    cursor.setPosition(offset);
    const QRect caret = lines()->cursorRect(cursor);
    const QFontMetrics metrics(lines()->font());
    const QRect local(caret.x(), caret.y(), metrics.horizontalAdvance(lines()->toPlainText().mid(offset, 1)),
                      caret.height());
    return on_screen(*lines()->viewport(), local);
  }

  void scrollToSubstring(int start, int) override {
    setCursorPosition(start);
    lines()->ensureCursorVisible();
  }

 private:
  QPlainTextEdit* lines() const { return static_cast<QPlainTextEdit*>(widget()); }
};

}  // namespace

void install_accessibility() {
  QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
    if (auto* line = qobject_cast<QLineEdit*>(object))
      return line->property(masked_property).toBool() ? static_cast<QAccessibleInterface*>(new MaskedLine(line))
                                                      : new EditLine(line);
    if (auto* lines = qobject_cast<QPlainTextEdit*>(object)) return new EditLines(lines);
    auto* window = dynamic_cast<MainWindow*>(object);
    return window ? new AccessibleWindow(*window) : nullptr;
  });
}

void mark_masked(QLineEdit& line) {
  line.setProperty(masked_property, true);
  // An interface made before the mark would still read the text out.
  if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&line);
      made && !dynamic_cast<MaskedLine*>(made))
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void announce_changes(MainWindow& window) {
  if (!QAccessible::isActive()) return;
  if (auto* accessible = dynamic_cast<AccessibleWindow*>(QAccessible::queryAccessibleInterface(&window)))
    accessible->announce();
}

}  // namespace zr_gui::qt
