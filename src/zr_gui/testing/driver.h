#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

#include "zr_gui/program.h"

namespace zr_gui::testing {

/// Which element is meant. A plain text stands for the element of that name, or with that id, or holding that text;
/// failing those, for one whose name contains it. Only what no dialog covers is found.
struct Target {
  Target(const char* name) : name(name) {}
  Target(std::string name, std::size_t index = 0) : name(std::move(name)), index(index) {}

  std::string name;
  /// Among several that match, in reading order.
  std::size_t index = 0;
};

struct Seen {
  Role role;
  std::string name;
  /// What a field holds.
  std::string value;
  Rect rect;
  bool enabled;
  bool checked;
  /// Told to a screen reader as on or off, as a check box or a radio button is, rather than as chosen.
  bool toggles;
  bool focused;
  /// Of a pick list, or of a button that shows and hides a panel: whether it is open.
  std::optional<bool> expanded;
  /// Said after the name, such as what a field's value was cut to.
  std::string description;
  bool busy = false;
  /// Whether its focus is marked with a ring, as after keys brought it there.
  bool ringed = false;
};

/// The menu that a right click on a field opens.
struct ContextMenu {
  struct Item {
    /// Without its mnemonic and its keys.
    std::string text;
    bool enabled;
  };
  std::vector<Item> items;
  /// 0xRRGGBB
  std::uint32_t background = 0;
  std::uint32_t ink = 0;
  /// What the style draws a greyed item's words over, a pixel down and right, in some styles.
  std::uint32_t etch = 0;
};

/// What the toolkit's own file dialog shows.
struct SystemFileDialog {
  /// The folder that it opened in, and what its field for the name held then.
  std::filesystem::path opened_in;
  std::string opened_with_name;
  /// 0xRRGGBB, of the dialog and of its list of files.
  std::uint32_t background = 0;
  std::uint32_t ink = 0;
  std::uint32_t list_background = 0;
  std::uint32_t list_ink = 0;
  /// The headers of the list of details, and those of its columns that are narrower than their words or than what
  /// they show of the files, or that run past the list's right edge.
  std::vector<std::string> headers;
  std::vector<std::string> cut_columns;
  /// The places beside the list, such as the computer and the home folder, whose words the list cuts.
  std::vector<std::string> cut_places;
  /// What the list shows of its first file, a text for each header.
  std::vector<std::string> first_row;
  /// Without their mnemonics.
  std::vector<std::string> buttons;
};

/// One item as a screen reader walks the window, with the items beneath it.
struct Reading {
  Role role;
  std::string name;
  std::vector<Reading> within;
};

/// A table as its accessible interface gives it to a screen reader.
struct TableReading {
  int rows = 0;
  int columns = 0;
  /// The name of each column's header, as the cells of the first row give it.
  std::vector<std::string> headers;
  /// The names of the cells, by row and column.
  std::vector<std::vector<std::string>> cells;
  /// Whether every cell tells the row and column that it was asked by, and its table.
  bool cells_know_their_place = true;
  /// Whether a cell asked for beside the table, or in a table without rows, still comes as something that reads as a
  /// cell: screen readers ask for such places, and the bridge to them reads whatever comes back as a cell.
  bool every_place_reads_as_a_cell = true;
};

/// Runs a program in the real loop and the real window, without a display, and acts as its user would.
/// Timers run only by `advance`. An act whose target is missing throws, with all that is on the screen in the message.
class Driver {
 public:
  /// `hold_workers`: the workers wait, as they do in a window that is shown until its first frame is drawn, until
  /// `let_workers_go`.
  Driver(const WindowSettings& settings, const MakeProgram& make_program, bool hold_workers = false);
  ~Driver();
  void let_workers_go();

  /// While true (the default), each act waits until the workers it started are done. Turn it off while the server holds
  /// an answer back, and use `wait_for`.
  bool auto_settle = true;

  /// Scrolls the target into sight and clicks its middle, hitting whatever is on top there.
  void press(const Target& target);
  void press_at(Point point);
  void hover(const Target& target);
  void hover_at(Point point);
  /// Clicks the field, then clicks it with the right button; the menu stays open for `choose`.
  ContextMenu open_context_menu(const Target& field);
  /// Runs the item of the open menu that reads so, which closes it.
  void choose(std::string_view item);
  /// Clicks a field (named by its label, placeholder or id), selects all and types.
  void fill(const Target& field, std::string_view text);
  /// Key by key, into whatever has the focus.
  void type(std::string_view text);
  /// "Return", "Escape", "Tab", "Shift+Tab", "Ctrl+1", "F5".
  void key(std::string_view keys);
  /// Turns the wheel over the target; a positive distance goes down.
  void wheel(const Target& over, float pixels);
  /// At a point of the window, where the pointer rests while the wheel turns.
  void wheel(Point at, float pixels);
  /// As the wheel turns with Shift held: a positive distance goes right.
  void wheel_across(Point at, float pixels);
  void resize(Size size);
  void drag_file(FileDrag drag);
  void set_window_focused(bool focused);
  void request_close();
  /// What the next file dialog answers; without one it is cancelled.
  void answer_file_dialog(std::filesystem::path path);
  /// Lets the next file dialog be the toolkit's own, as users see it, open over the window until it is answered.
  void use_system_file_dialog();
  /// The open system dialog, once it lists the files of this folder.
  SystemFileDialog system_file_dialog(const std::filesystem::path& folder);
  /// Types the name into the open system dialog and accepts it.
  void save_in_system_file_dialog(std::string_view name);

  void advance(Duration time);
  void settle();
  /// Whether workers that the program started have not yet answered, or pictures that were painted are still being
  /// decoded.
  bool working() const;
  /// Lets workers' answers in until the condition holds; throws after a minute and a half, which a large answer read
  /// on a busy computer can take.
  void wait_until(const std::function<bool()>& condition);
  void wait_for(const Target& target);

  /// Whether any text or name contains this, covered by a dialog or not.
  bool shows(std::string_view text) const;
  Seen find(const Target& target) const;
  std::vector<Seen> find_all(const std::string& name) const;
  /// Every button and field that no dialog covers, in reading order, where the layout has put them.
  std::vector<Seen> controls() const;
  /// Every row of a list or table that no dialog covers, in reading order.
  std::vector<Seen> rows() const;
  /// What has the focus, if anything does.
  std::optional<Seen> focused() const;
  /// What a screen reader finds beneath the window, or beneath the dialog on top.
  std::vector<Reading> readings() const;
  /// The tables that a screen reader finds beneath the window, in reading order.
  std::vector<TableReading> tables() const;
  /// Every text, a line each, in reading order. Rows of a windowed list that are out of sight are not there.
  std::string screen_text() const;
  /// The texts in sight that end in an ellipsis, having more words than their lines hold.
  std::vector<std::string> cut_texts() const;
  /// Paints the window now, as for a frame.
  void paint();
  /// 0xRRGGBB
  std::uint32_t pixel(Point point);
  /// How many of the pixels that the window shows differ from a paint of all of it afresh: none, unless what it keeps
  /// of earlier paints is out of date.
  std::size_t stale_pixels();
  /// Counts the pixels painted since the window was made.
  std::uint64_t painted_pixels() const;

  std::string clipboard() const;
  /// One of the toolkit's own texts, such as "&Undo" of "QLineEdit", as the window now shows it.
  std::string toolkit_text(const char* context, const char* text) const;
  const FileDialog& last_file_dialog() const;
  bool ended() const;
  /// The period of each timer that the program has subscribed to, by its id: what wakes an idle window.
  std::map<std::string, Duration> timers() const;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace zr_gui::testing
