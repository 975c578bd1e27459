#include "zr_gui/testing/driver.h"

#include <thread>

#include <fmt/format.h>
#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTreeView>

#include "zr_base/text.h"
#include "zr_gui/engine/items.h"
#include "zr_gui/engine/layout.h"
#include "zr_gui/qt/convert.h"
#include "zr_gui/qt/main_window.h"

namespace zr_gui::testing {
namespace {

using engine::Item;
using zr_base::text::contains;

// Gives null when the process has an application already, as there can be only one. The platform
// variable must be set before the application is constructed, since the constructor picks the
// platform.
std::unique_ptr<QApplication> start_application(const WindowSettings& settings) {
  if (QCoreApplication::instance()) return nullptr;
  // Static, because QApplication keeps referring to the count and the arguments for as long as it
  // lives.
  static int count = 1;
  static char name[] = "driver";
  static char* arguments[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtWarningMsg || !(message.startsWith("This plugin does not") || message.startsWith("QStandardPaths")))
      fprintf(stderr, "%s\n", qUtf8Printable(message));
  });
  auto application = std::make_unique<QApplication>(count, arguments);
  qt::prepare_application(settings);
  return application;
}

/// The best kind of match wins: controls by their name or id, then any text, then a part of one.
std::vector<Item> matches(const engine::Box& layer, const std::string& name, bool fields_only) {
  auto items = engine::items_of(layer);
  std::erase_if(items, [&](const Item& item) { return fields_only && item.role != Role::Field; });
  // A lower rank is better, and 4 means no match. For "Save", a button of that name ranks 0, an
  // equal text inside some button 1, an equal text elsewhere 2, and a text "Save as" outside
  // buttons 3. Only the button is then returned.
  const auto rank = [&](const Item& item) {
    const bool is_control = item.box->node().is_button || item.box->node().is_field();
    const auto& extras = item.box->node().extras();
    if (extras.id == name || (is_control && (item.name == name || extras.placeholder == name))) return 0;
    if (item.name == name) return item.inside_button ? 1 : 2;
    return contains(item.name, name) && !item.inside_button ? 3 : 4;
  };
  // Starting at 3 rather than 4 lets the list come out empty when nothing matches, because items
  // of rank 4 then differ from the best.
  int best = 3;
  for (const auto& item : items) best = std::min(best, rank(item));
  std::erase_if(items, [&](const Item& item) { return rank(item) != best; });
  return items;
}

}  // namespace

// Members are destroyed in reverse order, so the window goes before the application it needs. Keep
// them in this order.
struct Driver::Parts {
  std::unique_ptr<QApplication> application;
  std::unique_ptr<qt::MainWindow> window;
  Driver& driver;
  FileDialog last_dialog;
  ChosenPath next_answer;
  bool system_dialog = false;
  bool ended = false;

  engine::Scene& scene() const { return window->scene(); }

  // Looks only in the active layer. The target's index counts among the matches of the best rank,
  // from 0, so a weaker match is not reached by a higher index.
  Item item(const Target& target, bool fields_only = false) const {
    auto found = matches(scene().active_layer(), target.name, fields_only);
    if (target.index < found.size()) return std::move(found[target.index]);
    throw std::runtime_error(
        fmt::format("\"{}\" is not on the screen, or is covered:\n{}", target.name, driver.screen_text()));
  }

  // Scrolls the target into sight and gives a point on it that can be pressed. Only the identity
  // is carried across the turn, and the box is looked up anew, since its place may have changed.
  Point revealed(const Target& target, bool fields_only = false) const {
    const auto identity = item(target, fields_only).box->identity;
    scene().reveal(identity);
    window->turn();
    const engine::Box* box = scene().find(identity);
    if (!box || box->rect.within(box->clip).empty())
      throw std::runtime_error(fmt::format("\"{}\" cannot be brought into sight", target.name));
    // The middle of the part in sight, not of the whole box: if only the top 40 of a box 100 high
    // show, the point lies 20 below its top edge.
    return box->rect.within(box->clip).center();
  }

  Seen seen(const Item& item) const {
    const engine::Node& node = item.box->node();
    // The identity is tested first, so that a box without one does not count as the marked heading
    // when there is none.
    const bool ringed =
        scene().shows_focus_ring(*item.box) || (item.box->identity && item.box->identity == scene().marked_heading());
    // A masked field's text is still read here, for tests that check what it holds.
    return {item.role,
            item.name,
            node.is_field() ? node.text : engine::value_of(node),
            item.box->rect,
            !node.is_disabled(),
            node.checked,
            node.checkable && (item.role == Role::Button || item.role == Role::CheckBox || item.role == Role::Switch ||
                               item.role == Role::Radio),
            item.box->identity == scene().focused(),
            scene().is_expanded(*item.box),
            node.extras().description,
            node.extras().busy,
            ringed};
  }

  void mouse(QEvent::Type type, Point at) const {
    const auto button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The last but one argument says which buttons are down after the event: the left one on a
    // press, none on a move or a release, as the toolkit reports it for a real mouse.
    QMouseEvent event(type, qt::to_qt(at), window->mapToGlobal(qt::to_qt(at)), button,
                      type == QEvent::MouseButtonPress ? button : Qt::NoButton, {});
    QCoreApplication::sendEvent(window.get(), &event);
  }

  void key(int code, Qt::KeyboardModifiers modifiers, const QString& text) const {
    QKeyEvent event(QEvent::KeyPress, code, modifiers, text);
    // While a field is edited its widget takes the keys, otherwise the window does. The event is
    // handled before this returns, and no key release follows.
    QCoreApplication::sendEvent(window->editor().widget() ? window->editor().widget() : window.get(), &event);
  }

  void pump() const {
    window->turn();
    QCoreApplication::processEvents();
    // Processing events outside a running event loop leaves objects marked for later deletion
    // alive, so they are deleted here explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Each act ends here. With auto_settle off only one round is run, which lets a test look at the
  // screen while work is still going on.
  void after_act() const { driver.auto_settle ? driver.settle() : pump(); }

  // Calls the listener the program subscribes with at this moment, without a toolkit event. When
  // it has none, nothing is told but the window is still pumped.
  template <class Listener, class... Values>
  void tell(Listener Subscriptions::*listener, Values... values) const {
    if (const auto& told = window->loop().subscriptions().*listener) told(values...);
    after_act();
  }
};

Driver::Driver(const WindowSettings& settings, const MakeProgram& make_program, bool hold_workers)
    : parts_(new Parts{start_application(settings), nullptr, *this}) {
  const auto choose_file = [parts = parts_.get()](const FileDialog& dialog, bool saving,
                                                  std::function<void(ChosenPath)> chosen) {
    parts->last_dialog = dialog;
    // The wish for the system's dialog holds for one dialog only and goes before a prepared
    // answer, which is then kept for the dialog after it.
    if (std::exchange(parts->system_dialog, false)) return parts->window->open_file_dialog(dialog, saving, chosen);
    // Answers at once, before the request returns. The prepared answer is used up, so a further
    // dialog without a new one receives an empty ChosenPath.
    chosen(std::exchange(parts->next_answer, {}));
  };
  parts_->window = std::make_unique<qt::MainWindow>(
      settings, make_program, engine::Loop::Clock::Manual,
      qt::MainWindow::StandIns{choose_file, [parts = parts_.get()] { parts->ended = true; }, hold_workers});
  // One round only: work that the program starts in the background is not waited for here.
  parts_->pump();
}

void Driver::let_workers_go() {
  parts_->window->loop().release_threads();
  parts_->pump();
}

Driver::~Driver() = default;

void Driver::press(const Target& target) { press_at(parts_->revealed(target)); }
void Driver::hover(const Target& target) { hover_at(parts_->revealed(target)); }

void Driver::press_at(Point point) {
  // The move comes first, so that the window has seen the pointer arrive before the button goes
  // down.
  for (auto type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
    parts_->mouse(type, point);
  parts_->after_act();
}

void Driver::hover_at(Point point) {
  parts_->mouse(QEvent::MouseMove, point);
  parts_->after_act();
}

// Searches fields only, so a label with the same words is not taken for the field. The press has
// to open the editor; if none is there afterwards, this throws instead of sending the keys
// elsewhere.
void Driver::fill(const Target& field, std::string_view text) {
  press_at(parts_->revealed(field, true));
  if (!parts_->window->editor().widget()) throw std::runtime_error(fmt::format("\"{}\" takes no input", field.name));
  parts_->window->editor().select_all();
  // With everything selected, the first character typed replaces the old text. An empty text has
  // no such character, so the selection is deleted by key.
  text.empty() ? key("Delete") : type(text);
}

namespace {

QMenu* open_menu() {
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  if (!menu) throw std::runtime_error("no menu is open");
  return menu;
}

// Leaves the words a user reads, without the mnemonic mark and the shortcut after the tab:
// "&Copy\tCtrl+C" becomes "Copy".
std::string item_text(const QAction& action) {
  QString words = action.text();
  words.remove('&');
  return words.section('\t', 0, 0).toStdString();
}

}  // namespace

ContextMenu Driver::open_context_menu(const Target& field) {
  // A click would drop the selection of a field that has the focus already.
  if (!find(field).focused) press_at(parts_->revealed(field, true));
  QWidget* edit = parts_->window->editor().widget();
  if (!edit) throw std::runtime_error(fmt::format("\"{}\" takes no input", field.name));
  const QPoint middle = edit->rect().center();
  // Sent straight to the edit, at its middle, since the right button is not among those the mouse
  // helper can press.
  QContextMenuEvent event(QContextMenuEvent::Mouse, middle, edit->mapToGlobal(middle));
  QCoreApplication::sendEvent(edit, &event);
  parts_->pump();
  const QMenu* menu = open_menu();
  // The toolkit's colour numbers carry alpha in the top byte. The mask leaves 0xrrggbb, here as in
  // the other colours reported.
  ContextMenu shown{.background = menu->palette().color(QPalette::Window).rgb() & 0xffffffu,
                    .ink = menu->palette().color(QPalette::WindowText).rgb() & 0xffffffu,
                    .etch = menu->palette().color(QPalette::Disabled, QPalette::Light).rgb() & 0xffffffu};
  for (const QAction* action : menu->actions())
    if (!action->isSeparator()) shown.items.push_back({item_text(*action), action->isEnabled()});
  return shown;
}

void Driver::choose(std::string_view item) {
  QMenu* menu = open_menu();
  for (QAction* action : menu->actions())
    if (!action->isSeparator() && item_text(*action) == item) {
      action->trigger();
      menu->close();
      // Returns from within the loop, so the list of actions is not walked any further once the
      // menu is closed.
      return parts_->after_act();
    }
  throw std::runtime_error(fmt::format("the menu holds no \"{}\"", item));
}

void Driver::type(std::string_view text) {
  // Goes by whole characters, not UTF-16 units, so one outside the basic plane is a single key
  // press whose text has two units.
  for (const char32_t character : zr_base::text::decode(text)) {
    const int code = character == '\n'   ? int{Qt::Key_Return}
                     : character == '\t' ? int{Qt::Key_Tab}
                                         : static_cast<int>(QChar::toUpper(character));
    parts_->key(code, {}, QString::fromUcs4(&character, 1));
  }
  parts_->after_act();
}

// Takes names such as "Ctrl+A" and sends the first combination only. Apart from space the event
// carries no text, so a plain letter is not typed this way; use type for that.
void Driver::key(std::string_view keys) {
  const QKeyCombination pressed = QKeySequence(qt::to_qt(keys))[0];
  parts_->key(pressed.key(), pressed.keyboardModifiers(), pressed.key() == Qt::Key_Space ? " " : "");
  parts_->after_act();
}

// Unlike press, this does not scroll the target into sight first. It turns the wheel over the
// middle of whatever part of it shows.
void Driver::wheel(const Target& over, float pixels) {
  const engine::Box& box = *parts_->item(over).box;
  wheel(box.rect.within(box.clip).center(), pixels);
}

void Driver::wheel(Point at, float pixels) {
  parts_->scene().wheel(at, {0, pixels});
  parts_->after_act();
}

void Driver::wheel_across(Point at, float pixels) {
  parts_->scene().wheel(at, {pixels, 0});
  parts_->after_act();
}

void Driver::resize(Size size) {
  parts_->window->resize(qRound(size.width), qRound(size.height));
  parts_->after_act();
}

void Driver::drag_file(FileDrag drag) { parts_->tell(&Subscriptions::file_drag, drag); }
void Driver::set_window_focused(bool focused) { parts_->tell(&Subscriptions::focused, focused); }
void Driver::request_close() { parts_->tell(&Subscriptions::close_requested); }
// Must be called before the act that opens the dialog, as the answer is given the moment the
// dialog is asked for.
void Driver::answer_file_dialog(std::filesystem::path path) { parts_->next_answer = std::move(path); }
void Driver::use_system_file_dialog() { parts_->system_dialog = true; }

namespace {

QFileDialog* open_file_dialog() {
  auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
  if (!dialog) throw std::runtime_error("no file dialog is open");
  return dialog;
}

std::uint32_t rgb(const QColor& color) { return color.rgb() & 0xffffffu; }

}  // namespace

// Reads and measures the toolkit's own file dialog, which must be open. The folder given has to
// hold at least one entry that the dialog lists, or the wait for rows ends in an exception.
SystemFileDialog Driver::system_file_dialog(const std::filesystem::path& folder) {
  QFileDialog* dialog = open_file_dialog();
  const auto* name_field = dialog->findChild<QLineEdit*>("fileNameEdit");
  // Folder and name are read before the dialog is sent to the other folder below, so they tell how
  // the program opened it.
  const std::filesystem::path opened_in = dialog->directory().absolutePath().toStdU16String();
  const std::string opened_with_name = name_field ? name_field->text().toStdString() : std::string();
  dialog->setDirectory(QString::fromStdU16String(folder.u16string()));
  auto* tree = dialog->findChild<QTreeView*>("treeView");
  if (!tree) throw std::runtime_error("the file dialog has no list of details");
  // The files are listed by a thread of the toolkit's model.
  wait_until([&] {
    QCoreApplication::processEvents();
    return tree->model()->rowCount(tree->rootIndex()) > 0;
  });
  // Handles what the arrival of the rows has posted, before any column is measured.
  QCoreApplication::processEvents();
  SystemFileDialog shown{.opened_in = opened_in,
                         .opened_with_name = opened_with_name,
                         .background = rgb(dialog->palette().color(QPalette::Window)),
                         .ink = rgb(dialog->palette().color(QPalette::WindowText)),
                         .list_background = rgb(tree->palette().color(QPalette::Base)),
                         .list_ink = rgb(tree->palette().color(QPalette::Text))};
  const QHeaderView* header = tree->header();
  for (int section = 0; section < header->count(); ++section) {
    if (header->isSectionHidden(section)) continue;
    const std::string words = tree->model()->headerData(section, Qt::Horizontal).toString().toStdString();
    shown.headers.push_back(words);
    // The wider of the heading and the cells decides. The cast is needed because the tree view
    // makes this function protected, while its base class has it public.
    const int needed = std::max(header->sectionSizeHint(section),
                                static_cast<const QAbstractItemView*>(tree)->sizeHintForColumn(section));
    const int right = header->sectionViewportPosition(section) + header->sectionSize(section);
    // A column can be wide enough and still be cut by the edge: one at 300 with a width of 120
    // ends at 420, beyond a viewport of 400.
    if (header->sectionSize(section) < needed || right > tree->viewport()->width()) shown.cut_columns.push_back(words);
    const QModelIndex cell = tree->model()->index(0, section, tree->rootIndex());
    shown.first_row.push_back(cell.data().toString().toStdString());
  }
  if (const auto* places = dialog->findChild<QListView*>("sidebar"))
    for (int row = 0; row < places->model()->rowCount(); ++row) {
      const QModelIndex place = places->model()->index(row, 0);
      if (static_cast<const QAbstractItemView*>(places)->sizeHintForIndex(place).width() > places->viewport()->width())
        shown.cut_places.push_back(place.data().toString().toStdString());
    }
  for (auto* button : dialog->findChildren<QPushButton*>())
    if (button->isVisible()) shown.buttons.push_back(QString(button->text()).remove('&').toStdString());
  return shown;
}

void Driver::save_in_system_file_dialog(std::string_view name) {
  QFileDialog* dialog = open_file_dialog();
  // As typed: the dialog leaves the name alone while its field has the focus.
  auto* field = dialog->findChild<QLineEdit*>("fileNameEdit");
  if (!field) throw std::runtime_error("the file dialog has no field for the name");
  field->setText(qt::to_qt(name));
  auto* buttons = dialog->findChild<QDialogButtonBox*>();
  // The accepting button is a different standard button in each mode, so asking for the wrong one
  // would give null.
  QPushButton* accept = buttons
                            ? buttons->button(dialog->acceptMode() == QFileDialog::AcceptSave ? QDialogButtonBox::Save
                                                                                              : QDialogButtonBox::Open)
                            : nullptr;
  if (!accept) throw std::runtime_error("the file dialog has no button to accept");
  accept->click();
  parts_->after_act();
}

void Driver::advance(Duration time) {
  parts_->window->loop().advance(time);
  parts_->after_act();
}

void Driver::settle() {
  wait_until([&] { return !working(); });
}

// Pictures being made count as work too, so settling also waits for those, not just for the loop's
// workers.
bool Driver::working() const {
  return parts_->window->loop().has_workers() || parts_->window->sprites().making_pictures();
}

// Looks in the root and not in the active layer, unlike find, so a target may have come and still
// be covered for the methods that press it.
void Driver::wait_for(const Target& target) {
  wait_until([&] { return target.index < matches(parts_->scene().root(), target.name, false).size(); });
}

void Driver::wait_until(const std::function<bool()>& condition) {
  using namespace std::chrono;
  // Real time, apart from the loop's manual clock. Waiting does not call advance, so a test that
  // depends on a timer has to do that itself.
  const auto deadline = steady_clock::now() + seconds(90);
  // Pumps before each check, so the condition sees the newest state and is checked at least once.
  // The short sleep below leaves the processor to the workers.
  for (parts_->pump(); !condition(); parts_->pump()) {
    if (steady_clock::now() > deadline) throw std::runtime_error("waited in vain; the screen shows:\n" + screen_text());
    std::this_thread::sleep_for(milliseconds(2));
  }
}

bool Driver::shows(std::string_view text) const { return contains(screen_text(), text); }
Seen Driver::find(const Target& target) const { return parts_->seen(parts_->item(target)); }

// Gives the matches of the best rank only, like find, but an empty list instead of an exception
// when there are none.
std::vector<Seen> Driver::find_all(const std::string& name) const {
  std::vector<Seen> all;
  for (const auto& item : matches(parts_->scene().active_layer(), name, false)) all.push_back(parts_->seen(item));
  return all;
}

std::vector<Seen> Driver::controls() const {
  std::vector<Seen> all;
  for (const auto& item : engine::items_of(parts_->scene().active_layer()))
    if (item.box->node().is_button || item.box->node().is_field()) all.push_back(parts_->seen(item));
  return all;
}

std::vector<Seen> Driver::rows() const {
  std::vector<Seen> all;
  for (const auto& item : engine::items_of(parts_->scene().active_layer()))
    if (item.role == Role::ListItem || item.role == Role::TableRow) all.push_back(parts_->seen(item));
  return all;
}

std::optional<Seen> Driver::focused() const {
  const engine::Box* box = parts_->scene().find(parts_->scene().focused());
  if (!box) return std::nullopt;
  for (const auto& item : engine::items_of(parts_->scene().active_layer()))
    if (item.box == box) return parts_->seen(item);
  // The focused box may not be among the items of the active layer. It is then still reported,
  // without a role or name, so that this differs from having no focus.
  return parts_->seen({box, Role::None, "", false});
}

namespace {

std::vector<Reading> readings_in(const engine::Box& box) {
  std::vector<Reading> readings;
  for (const auto& item : engine::children_of(box)) readings.push_back({item.role, item.name, readings_in(*item.box)});
  return readings;
}

}  // namespace

std::vector<Reading> Driver::readings() const { return readings_in(parts_->scene().active_layer()); }

namespace {

// The caller must have checked that the node has a table interface. Cells are asked for as a
// screen reader would, through the toolkit.
TableReading read_table(QAccessibleInterface& table) {
  QAccessibleTableInterface& shape = *table.tableInterface();
  TableReading reading{shape.rowCount(), shape.columnCount()};
  for (int row = 0; row < reading.rows; ++row) {
    auto& cells = reading.cells.emplace_back();
    for (int column = 0; column < reading.columns; ++column) {
      QAccessibleInterface* cell = shape.cellAt(row, column);
      QAccessibleTableCellInterface* place = cell ? cell->tableCellInterface() : nullptr;
      // A missing cell is kept as an empty text, so that later cells stay under their columns.
      cells.push_back(cell ? cell->text(QAccessible::Name).toStdString() : "");
      reading.cells_know_their_place &=
          place && place->rowIndex() == row && place->columnIndex() == column && place->table() == &table;
      // Headings are taken from the cells of the first row, so a table without rows reports none.
      if (row == 0 && place) {
        const auto headers = place->columnHeaderCells();
        reading.headers.push_back(headers.empty() ? "" : headers.front()->text(QAccessible::Name).toStdString());
      }
    }
  }
  // Besides the first cell this asks for places outside: with 3 rows and 2 columns, (3, 0), (0, 2)
  // and (-1, -1). The flag holds only if a cell comes back for these as well.
  for (const auto& [row, column] : {std::pair{0, 0}, {reading.rows, 0}, {0, reading.columns}, {-1, -1}}) {
    QAccessibleInterface* cell = shape.cellAt(row, column);
    reading.every_place_reads_as_a_cell &= cell && cell->tableCellInterface();
  }
  return reading;
}

// Goes through the whole tree below the node, also inside tables, and lists an outer table before
// those within it.
void find_tables(QAccessibleInterface& node, std::vector<TableReading>& found) {
  if (node.tableInterface()) found.push_back(read_table(node));
  for (int index = 0; index < node.childCount(); ++index)
    if (QAccessibleInterface* child = node.child(index)) find_tables(*child, found);
}

}  // namespace

std::vector<TableReading> Driver::tables() const {
  std::vector<TableReading> found;
  if (QAccessibleInterface* window = QAccessible::queryAccessibleInterface(parts_->window.get()))
    find_tables(*window, found);
  return found;
}

std::string Driver::screen_text() const {
  std::string lines;
  const auto add = [&](const engine::Box& layer) {
    for (const auto& item : engine::items_of(layer)) {
      const engine::Node& node = item.box->node();
      // Such a button gets its name from the texts inside it, which are items themselves. Listing
      // it too would show "Save" twice for one button.
      const bool named_by_its_texts =
          node.is_button && node.kind != engine::Kind::Text && node.extras().label.empty() && !node.extras().tooltip;
      if (node.is_field())
        lines += fmt::format("[{}: {}]\n", item.name, node.masked ? "" : node.text);
      else if (!item.name.empty() && !named_by_its_texts)
        lines += item.name + '\n';
    }
  };
  add(parts_->scene().root());
  if (parts_->scene().menu()) add(*parts_->scene().menu());
  return lines;
}

std::vector<std::string> Driver::cut_texts() const {
  std::vector<std::string> cut;
  for (const auto& item : engine::items_of(parts_->scene().root())) {
    const engine::Node& node = item.box->node();
    const Rect shown = item.box->rect.within(item.box->clip);
    // No limit on lines means the text is not cut, and a text wholly out of sight is not judged.
    if (node.kind != engine::Kind::Text || node.max_lines == 0 || shown.width <= 0 || shown.height <= 0) continue;
    // Given all the lines it wants at the same width, a cut text is taller than its box.
    if (engine::measure_text(node.text, node.font, item.box->rect.width, 0).height > item.box->rect.height + 0.5f)
      cut.push_back(node.text);
  }
  return cut;
}

// Paints before returning, whereas an update would only be scheduled.
void Driver::paint() { parts_->window->repaint(); }

std::uint32_t Driver::pixel(Point point) {
  return parts_->window->grab(QRect(qt::to_qt(point).toPoint(), QSize(1, 1))).toImage().pixel(0, 0) & 0xffffff;
}

// Counts the pixels where the picture the window keeps differs from one painted afresh, which
// reveals areas that changed without being repainted.
std::size_t Driver::stale_pixels() {
  // Works only where the window paints into an image in memory; with any other paint device the
  // cast gives null and this throws.
  const auto* shown = dynamic_cast<const QImage*>(parts_->window->backingStore()->paintDevice());
  if (!shown) throw std::runtime_error("the window keeps no picture of what it shows");
  // Both pictures are brought to one format, so that equal colours are equal numbers.
  const QImage kept = shown->convertToFormat(QImage::Format_RGB32);
  const QImage fresh = parts_->window->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Pictures of different sizes cannot be compared point by point, so every pixel counts as stale.
  if (kept.size() != fresh.size()) return static_cast<std::size_t>(fresh.width()) * fresh.height();
  std::size_t stale = 0;
  for (int y = 0; y < fresh.height(); ++y) {
    const auto* kept_line = reinterpret_cast<const QRgb*>(kept.constScanLine(y));
    const auto* fresh_line = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
    for (int x = 0; x < fresh.width(); ++x) stale += kept_line[x] != fresh_line[x];
  }
  return stale;
}

std::uint64_t Driver::painted_pixels() const { return parts_->window->painted_pixels(); }

std::string Driver::clipboard() const { return QGuiApplication::clipboard()->text().toStdString(); }
// Gives the text back unchanged when the toolkit has no translation for it in that context.
std::string Driver::toolkit_text(const char* context, const char* text) const {
  return QCoreApplication::translate(context, text).toStdString();
}
// The reference leads to the one record kept, which the next file dialog overwrites.
const FileDialog& Driver::last_file_dialog() const { return parts_->last_dialog; }
bool Driver::ended() const { return parts_->ended; }

std::map<std::string, Duration> Driver::timers() const {
  std::map<std::string, Duration> periods;
  // If two timers share an id, the period of the first is kept.
  for (const auto& timer : parts_->window->loop().subscriptions().timers) periods.emplace(timer.id, timer.period);
  return periods;
}

}  // namespace zr_gui::testing
