#pragma once

#include <optional>
#include <string>
#include <unordered_map>

#include "zr_gui/engine/layout.h"
#include "zr_gui/program.h"

namespace zr_gui::engine {

/// From the root down to one box.
using Trail = std::vector<const Box*>;

struct Scrollbar {
  Rect track;
  Rect thumb;
  bool vertical;
};

enum class Button { Left, Right };

/// Where a tooltip of the given size stands on its side of what it names (`around` holds the gap), within the room.
Point tooltip_place(Rect around, Size tip, Side side, Size room);

/// The laid-out view with all that outlives one view: scroll offsets, hover, focus and the open menu.
/// It runs the actions of what is pressed, but they only queue updates: the boxes stay as they are until `show`.
class Scene {
 public:
  void show(Element view, Size window);

  const Box& root() const { return root_; }
  Size size() const { return size_; }
  /// The open menu and the tooltip, which lie above the root.
  const std::optional<Box>& menu() const { return menu_; }
  const std::optional<Box>& tooltip() const { return tooltip_; }
  /// The menu, the topmost overlay or the root: all that takes keys.
  const Box& active_layer() const;
  /// The topmost overlay or the root: what an open menu lies over.
  const Box& page_layer() const;
  /// The pick list whose menu is open, if one is.
  Identity menu_owner() const { return menu_ ? menu_owner_ : 0; }
  Trail trail_to(Identity identity) const;
  const Box* find(Identity identity) const;
  /// Whether it is in the active layer.
  bool is_reachable(Identity identity) const;

  void pointer_moved(std::optional<Point> position);
  void pointer_pressed(Point position, Button button, bool double_click);
  void pointer_released(Point position);
  void cancel_press() { pressed_ = 0; }
  void wheel(Point position, Point distance);
  /// Whether it took the key. The time tells letters typed together from those typed apart.
  bool key(const KeyPress& key, Instant at);
  /// Where a page starts its reading at its heading only because its first field lay out of sight in a short window,
  /// a letter typed there is meant for that field, which has the focus in a taller one: the field takes the focus and
  /// comes into sight, and the key is to be handed to it. Whether it did.
  bool hands_typing_to_field(const KeyPress& press);

  void focus(Identity identity, bool by_keyboard);
  /// The focus that the program gives, as to the first field in error after a save: like a page's landing, a field
  /// that it puts the focus in leaves Escape to the program rather than to the field.
  void give_focus(Identity identity, bool by_keyboard);
  void scroll_to(Identity area, Point offset);
  void reveal(Identity identity);
  /// Scrolls what holds it so that a part of it comes into sight, as a row of a windowed list not yet built.
  void reveal_part(Identity identity, Rect part);
  /// A heading that reading starts at, at the top of its scroll area with what follows it below.
  void reveal_with_what_follows(Identity heading);
  void activate(const Box& button);

  Identity focused() const { return focused_; }
  /// Once the program has had its say after a view: where the focused control has gone and nothing else took the
  /// focus, the control after it takes it, or else the one before, rather than the window.
  void settle_focus();
  /// Counts the pages that have come into the window: another page mark or heading, or a dialog.
  std::uint64_t pages_shown() const { return pages_shown_; }
  /// The heading of a page without fields, where reading starts and Tab goes on from, while nothing has the focus.
  Identity heading_read() const { return focused_ || tab_from_ != heading_ ? 0 : heading_; }
  /// Of the focused control, and of those shaded together with it: the halves of one row are ringed as one.
  bool shows_focus_ring(const Box& box) const {
    const Node& node = box.node();
    const bool focused = box.identity == focused_ ||
                         (!focused_group_.empty() && node.own_extras && node.extras().hovered_with == focused_group_);
    return focus_by_keyboard_ && focused && (node.is_button || node.focusable);
  }
  bool focus_came_by_keyboard() const { return focus_by_keyboard_; }
  /// Whether a key, not the pointer, was the last that the user pressed.
  bool keys_came_last() const { return keys_last_; }
  /// The heading read, when keys brought its page: it is marked as a control that has the focus would be.
  Identity marked_heading() const { return heading_by_keyboard_ ? heading_read() : 0; }
  bool is_hovered(const Box& box) const;
  /// The other boxes that are shaded with it under the pointer, as the halves of a row whose figures scroll apart from
  /// its name: one row to the eye, ringed as one and scrolled across by the arrows as one.
  Trail together_with(const Box& box) const;
  bool is_pressed(const Box& box) const { return box.identity == pressed_ && is_hovered(box); }
  bool is_open(const Box& box) const { return box.identity == menu_owner_; }
  /// Of a pick list, whether its menu is open; of a button marked so, whether its panel is shown.
  std::optional<bool> is_expanded(const Box& box) const {
    if (box.node().extras().menu) return is_open(box);
    return box.node().extras().expanded;
  }
  std::optional<Point> pointer() const { return pointer_; }
  Cursor cursor() const { return cursor_; }
  Point offset(Identity area) const;
  std::vector<Scrollbar> scrollbars(const Box& area) const;
  bool is_active(const Box& area, const Scrollbar& bar) const;

  /// Whether anything looks different since it was last asked.
  bool take_changed() { return std::exchange(changed_, false); }

 private:
  struct Remembered {
    Point offset;
    Point reported_offset;
    std::size_t first_row = 0, end_row = 0, row_count = 0;
    bool kept = false;
    std::uint64_t seen_in = 0;
  };

  struct ThumbDrag {
    Identity area;
    bool vertical;
    float grip;
  };

  void place_all();
  void place(Box& box, Point origin, Rect clip);
  Point settle_offset(const Box& area);
  void show_visible_rows(Box& list);
  void place_menu();
  void place_tooltip(const Trail& hits);

  Trail hits_at(Point position) const;
  void update_hover();
  bool grab_scrollbar(const Trail& hits, Point position);
  void drag_thumb(Point position);

  void open_menu(Identity owner);
  void close_menu();
  void move_focus(bool backwards);
  /// Of a windowed list: brings a row into sight, and so builds it.
  void reveal_row(Identity list, std::size_t row);
  /// Of a windowed list that Tab goes on in past the rows it has built, as past a row that holds no control: the first
  /// control in the rows beyond, which is brought into sight; none when none of them holds one.
  Identity reach_beyond_built(Identity list, bool backwards);
  /// Of a windowed list that Tab comes into where the row it comes in by is not built: the first control from that
  /// row on, its first going on or its last going back, which is brought into sight; none when no row holds one, and
  /// then the list stays where it was scrolled to.
  Identity reach_from_entry(Identity list, bool backwards);
  struct SetAside;
  /// Gives the focus back to what a dialog covered or what was off for a while, once it can take it again; says to
  /// what, if to anything.
  std::optional<SetAside> restore_focus();
  /// When another page has come, puts the focus on its first field, or on its heading, unless a dialog that closed
  /// over the same page has just given it back.
  void arrive_at_page(const std::optional<SetAside>& given_back);
  /// Of a control that had the focus and is gone from the same page, such as a notice that has been deleted: the
  /// controls beside it, in the order that `settle_focus` tries them.
  void remember_beside(const Box& before, Identity gone, bool by_keyboard);
  /// The focus to the first field of the area, or else to its heading, where reading starts.
  void land_in(const Box& area, const Box* heading);
  /// Escape beside a field: what a press beside the topmost dialog does.
  bool dismiss_layer();
  bool scroll_by_key(Key key);
  /// Arrows within a tab bar, a radio group or a chart: the next one, going round, is focused and chosen; with
  /// `to_end`, as Home and End, the first or the last.
  bool move_in_group(const Box& from, bool forwards, bool to_end = false);
  /// Up and Down on a row of a table: the row above or below it takes the focus, as in the tables of the system.
  bool move_in_table(const Box& from, bool down);
  /// Page Up, Page Down, Home and End on a row of a table or an item of a list: the rows scroll as they would, and the
  /// focus goes with them to the row now where it was, or to the first or last in sight, rather than stay on a row
  /// scrolled away.
  bool page_in_list(const Box& from, Key key);
  /// After End in a windowed list that holds only the rows loaded so far: as each view comes with more of them, its
  /// last row is brought into sight, which has the program load the next, and takes the focus, until the true last
  /// row has it or the user does anything else.
  void go_on_to_the_end();
  /// Left and Right beside a field: the area that scrolls across and holds it, or what is shaded with it, scrolls by a
  /// line, as the figures of a row whose name stays where it is.
  bool scroll_across(const Box& from, bool right);
  /// Arrows on a card of a grid, or on what is within it: the card beside, above or below it takes the focus. In a list
  /// of one column, Up and Down take it to the card above or below.
  bool move_in_grid(const Box& from, Key key);
  /// Arrows on a control of a group, such as the filter chips over a list: Left and Right take the focus to the one
  /// before or after it, Up and Down to the nearest on the line above or below; past the first or the last, and with
  /// no line there, it stays, rather than the page scroll it away.
  bool move_in_controls(const Box& from, Key key);
  /// Enter or Space on a tab: one not yet chosen is chosen; on the chosen one, the focus goes on into what the tab
  /// shows, past the rest of its bar, since choosing it again would change nothing that could be seen or heard.
  void enter_tab(const Box& tab);
  /// Ctrl+Tab: the tab after the chosen one in the tab bar that has the focus, or else the first bar.
  bool switch_tab(bool backwards);
  bool move_to_region(bool backwards);
  bool move_in_menu(const KeyPress& press, Instant at);
  /// Keys on a closed pick list choose from it, as arrows and letters do in the lists of the system.
  bool choose_in_closed_list(const Box& list, const KeyPress& press, Instant at);
  /// Alt+Down, Alt+Up or F4: opens the pick list in focus, or closes the open one on the entry in focus.
  bool toggle_list();
  /// The letters typed so far into this list, with this key's.
  std::string type_ahead(Identity list, const KeyPress& press, Instant at);

  Box root_ = lay_out(space(), {}, {}, 0, 0);
  Size size_;
  std::optional<Box> menu_, tooltip_;
  std::unordered_map<Identity, Remembered> remembered_;
  /// Of an area that shares another's offset, that other, whose offset it is.
  std::unordered_map<Identity, Identity> offset_owners_;
  Identity offset_owner(Identity area) const {
    const auto owner = offset_owners_.find(area);
    return owner == offset_owners_.end() ? area : owner->second;
  }
  std::uint64_t view_number_ = 0;

  std::optional<Point> pointer_;
  std::vector<Identity> hovered_;
  Identity pressed_ = 0, focused_ = 0, menu_owner_ = 0;
  /// What the focused control is shaded together with, if anything.
  std::string focused_group_;
  bool focus_by_keyboard_ = false;
  /// Whether the latest press was of a key rather than of the pointer.
  bool keys_last_ = false;
  bool heading_by_keyboard_ = false;
  struct SetAside {
    Identity identity;
    bool by_keyboard;
    /// The page that was shown when it was covered: a dialog whose choice shows another gives the focus to that one.
    std::string page_key;
  };
  /// What lost the focus only for a while, the latest last.
  std::vector<SetAside> set_aside_;
  /// Where Tab goes on from while nothing has the focus: the field that Escape left.
  Identity tab_from_ = 0;
  std::string page_key_;
  /// The layer and page mark of the page shown, without its heading.
  std::string page_place_;
  std::uint64_t pages_shown_ = 0;
  bool landing_ = false;
  /// The field that a page gave the focus to, until the focus moves.
  Identity landed_ = 0;
  /// The focused control and the words of its description when the view was last shown.
  std::pair<Identity, std::string> described_;
  /// Until the user acts after a page gave the focus to a field, or its reading to a heading, that is kept in sight.
  bool follows_landed_ = false;
  /// The button that hands the focus on, pressed since the last view, and its name then.
  Identity activated_ = 0;
  std::string activated_name_;
  Identity heading_ = 0;
  struct Beside {
    std::vector<Identity> candidates;
    bool by_keyboard = false;
  };
  std::optional<Beside> beside_;
  std::optional<ThumbDrag> drag_;
  /// The windowed list whose true last row End goes on to as its rows load.
  Identity seeking_end_ = 0;
  std::string typed_;
  Identity typed_into_ = 0;
  Instant typed_at_{};
  Cursor cursor_ = Cursor::Arrow;
  bool over_scrollbar_ = false;
  bool changed_ = false;
};

}  // namespace zr_gui::engine
