#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "zr_gui/canvas.h"
#include "zr_gui/picture.h"
#include "zr_gui/send.h"

namespace zr_gui {

namespace engine {
struct Node;
}

enum class Role {
  None,
  Text,
  Button,
  Link,
  Field,
  CheckBox,
  Switch,
  Radio,
  Tab,
  /// Holds the tabs of one bar, and nothing else, so that each is known by its place among them.
  TabList,
  PickList,
  Picture,
  Dialog,
  List,
  ListItem,
  Table,
  TableRow,
  Cell,
  ColumnHeader,
  /// The title of a page, panel or dialog.
  Heading,
  /// Holds related controls under a name, such as radio buttons or filter pills.
  Group,
  /// A page of fields to fill in, named by what it is and where the user is in it, which a screen reader says as the
  /// focus comes into it.
  Form,
  /// Said as soon as it appears: a toast, a banner, a warning.
  Alert,
  /// Said when its words change, not as it appears: a count or a total that follows what is typed or chosen.
  Status,
};
enum class Cursor { Auto, Arrow, Hand, Text, Crosshair, ResizeVertical, ResizeHorizontal, ResizeRising, ResizeFalling };
enum class Fit { Contain, Cover };
enum class Scrolls { Down, Across, Both };

struct Viewport {
  Point offset;
  Size size;
  Size content;
};

/// What a mouse area reports. Positions are relative to it.
struct MouseEvents {
  Action pressed;
  Action released;
  Action double_clicked;
  Action right_pressed;
  std::function<void(Point)> moved;
  std::function<void(bool)> hovered;
};

/// A description of something to show. Every element is a box with a size, padding, alignment and look, so a text or
/// a row rarely needs a container around it.
///
/// `Element{}` is nothing: it takes no room and no spacing, and modifiers leave it so. Write `shown ? thing :
/// Element{}` in a list rather than leaving the entry out: focus and scroll offsets are kept by an element's place, or
/// by its id.
///
/// Modifiers change the element they are called on, and return it. Copies are cheap and independent.
class Element {
 public:
  Element() = default;
  explicit Element(std::shared_ptr<engine::Node> node) : node_(std::move(node)) {}
  explicit operator bool() const { return node_ != nullptr; }
  const engine::Node* node() const { return node_.get(); }

  // Size. Without one, an element fills on an axis where one of its children fills, and shrinks otherwise.
  Element& width(Length length);
  Element& height(Length length);
  Element& square(float side);
  Element& min_width(float pixels);
  Element& min_height(float pixels);
  Element& max_width(float pixels);
  Element& max_height(float pixels);
  Element& padding(float all);
  Element& padding(float vertical, float horizontal);
  Element& padding(Padding sides);

  // Where the content stands in the box; for a text, also how its lines are aligned.
  // `Stretch` across a row or column makes the children equally tall or wide.
  Element& align_x(Align align);
  Element& align_y(Align align);
  Element& center_x();
  Element& center_y();
  Element& center();
  Element& spacing(float pixels);
  /// Between the lines of a `wrap`, when it differs from `spacing`.
  Element& line_spacing(float pixels);
  Element& push(Element child);

  Element& look(const Look& look);
  Element& style(const Style& style);
  Element& background(Color color, Radii radius = {});
  Element& border(Color color, float width = 1);
  Element& opacity(float opacity);
  /// Cuts the content at the box's edges.
  Element& clip();
  /// Of a text or icon, or of all those inside that have none of their own.
  Element& color(Color color);

  // Texts and fields. The default is 14 px, Normal, with a line height of 1.3.
  Element& size(float pixels);
  Element& weight(Weight weight);
  Element& medium();
  Element& semibold();
  Element& line_height(float factor);
  Element& struck();
  /// At most this many lines; what does not fit ends in an ellipsis.
  Element& lines(int count);
  Element& one_line();
  /// Of a text that fills in a row: it stays on one line while the texts beside it can make room for it by wrapping at
  /// their spaces, and wraps only where the row cannot hold it so.
  Element& keeps_line();

  /// Makes any element a button, which may hold other buttons. An empty action disables it.
  Element& on_press(Action action);
  /// Makes it a button that opens `popup` below itself; a press anywhere closes the popup.
  Element& menu(Element popup);
  Element& mouse(MouseEvents events);
  Element& cursor(Cursor cursor);
  /// Presses, hovering and the wheel reach nothing beneath it or around it.
  Element& opaque();
  /// Tab passes it by.
  Element& skip_focus();
  /// Shaded under the pointer together with every box of the same group: the halves of a row whose figures scroll
  /// apart from its name are one row to the eye.
  Element& hovers_with(std::string group);
  /// A press that renames it has brought another step or view, as "Continuar" does: the focus goes on to where that
  /// starts, since a screen reader would hear the new name of the button under the focus late or not at all.
  Element& hands_focus_on();
  /// Takes the focus though nothing happens when it is pressed, as a point of a chart that is there to be read. The
  /// arrows move among those of its role that stand together with it.
  Element& focusable();
  Element& tooltip(Element tip, Side side = Side::Top, float gap = 8);
  /// A dialog or sheet. Wherever this element stands (but not in a windowed row), `layer` covers the nearest
  /// `overlay_host`, or the window, and takes all input. Call it again for a layer above that one.
  Element& overlay(Element layer);

  // Fields. One without `on_input` takes no input.
  Element& on_input(std::function<void(std::string)> typed);
  Element& on_submit(Action enter_pressed);
  Element& on_focus(std::function<void(bool)> changed);
  Element& masked(bool hide = true);

  // Scroll areas.
  Element& on_scroll(std::function<void(Viewport)> moved);
  /// With an id: the offset is still there when the area comes back after being away.
  Element& keep_offset();
  /// Shares the offset of the area with this id, as the headers of columns that scroll apart from their rows: whichever
  /// of the two is scrolled, by the wheel, its bar or the focus coming into sight, both move.
  Element& scrolls_with(std::string area);
  /// Draws the bar over the content's edge, for content that keeps a margin of its own there. Otherwise the content
  /// is laid out clear of the bar while the bar shows.
  Element& scrollbar_over_content();
  /// Gives content that fills down at least the area's height, as content that fills across is given its width: a
  /// space that fills then keeps what follows it at the bottom while everything fits, and scrolls away once it does
  /// not.
  Element& stretch_content();

  /// Of a `windowed` list: told the rows from `first` to before `end` whenever they, or the count of rows, change.
  Element& on_visible(std::function<void(std::size_t first, std::size_t end)> changed);
  /// Of a `windowed` list that holds only the rows loaded so far: how many there are in all, which a screen reader is
  /// told rather than the count of those built. Such a list is told as a table of one column, whose count a screen
  /// reader takes from the table at once, where it counts a list by asking each of its items: give it a `label`.
  Element& counted(std::size_t in_all);
  /// Of a `windowed` list whose rows are lines of up to `per_line` items, as a grid of cards: a screen reader is told
  /// of the items, `in_all` of them, each by its place among them, rather than of the lines.
  Element& counted_in_lines(std::size_t in_all, std::size_t per_line);
  /// Of a picture.
  Element& fit(Fit fit);

  /// Names it for `focus` and `scroll_to`, and keeps what it remembers wherever it moves. Unique in the window.
  Element& id(std::string id);
  // What screen readers and tests know it by. A button is named by the texts in it unless it has a label.
  Element& label(std::string name);
  Element& role(Role role);
  Element& checked(bool on);
  /// Of a button that shows and hides a panel, such as a menu: whether it is shown. A pick list knows it by itself.
  Element& expanded(bool shown);
  /// At work on what it started, as a button whose order is on its way: it keeps its name, and a screen reader is told
  /// that it is busy.
  Element& busy(bool working = true);
  /// Said after the name, such as the error of a field that was refused.
  Element& description(std::string words);
  /// One of the window's parts, such as its sidebar, its top bar or its page: F6 goes on to the next one, and Shift+F6
  /// back, where Tab would walk every control between them.
  Element& region();
  /// Marks what stands for one page. When another page comes into the window, or a dialog opens, the focus moves to its
  /// first field, or to its heading when it has none. The innermost mark counts.
  Element& page(std::string key);

 private:
  template <class Change>
  Element& edit(Change change);

  std::shared_ptr<engine::Node> node_;
};

using Elements = std::vector<Element>;

Element row(Elements children = {});
Element column(Elements children = {});
/// A row that goes on in further lines.
Element wrap(Elements children = {});
/// Layers, the last on top. The first gives the size; the others are laid out within it.
Element stack(Elements layers);
Element container(Element content);
/// The content in the middle of a button; give it an action with `on_press`.
Element button(Element content);
Element space(Length width = shrink, Length height = shrink);
/// Pushes its neighbours in a row apart.
Element spacer();
/// A horizontal line of one pixel.
Element rule(Color color);

/// Always plain: nothing in it is markup. Wraps at the width it is given.
Element text(std::string_view content);
Element input(std::string_view placeholder, std::string_view value);
/// A field of several lines; give it a height.
Element editor(std::string_view placeholder, std::string_view value);
Element glyph(const Glyph& drawing, float side);
/// Takes the corner radii of its look. With a `color` it is laid on white and multiplied by that colour.
Element picture(Picture picture);
/// Drawn anew whenever the pointer moves over it. Fills both ways unless given a size.
Element canvas(std::function<void(Canvas&)> draw);

/// As tall as its content up to the room there is; give it `height(fill)` to take all the room.
Element scroll(Element content, Scrolls direction = Scrolls::Down);
Element overlay_host(Element content);

/// What `responsive` and `windowed` build with, after the view has returned. Its function captures nothing, so that a
/// capture of a local, which would dangle by then, does not compile: what the function reads comes to it as arguments.
/// The state that the view was given stays as it is until the next view, and is handed over by reference; everything
/// else it needs, such as the context, the Send and local values, is copied into `extra` as the view is built. Only a
/// temporary state is refused here: a local of the view passed as the state, or a pointer or reference to one in
/// `extra`, still compiles and dangles, so those stay the caller's to avoid.
template <class Input>
class Builder {
 public:
  template <std::convertible_to<Element (*)(Input)> Build>
  Builder(Build build) : build_(static_cast<Element (*)(Input)>(build)) {}

  template <class Extra>
  Builder(Extra extra, std::type_identity_t<Element (*)(const Extra&, Input)> build)
      : build_([extra = std::move(extra), build](Input input) { return build(extra, input); }) {}

  template <class State, class Extra>
  Builder(const State& state, Extra extra, std::type_identity_t<Element (*)(const State&, const Extra&, Input)> build)
      : build_([state = &state, extra = std::move(extra), build](Input input) { return build(*state, extra, input); }) {
  }
  /// A temporary is gone before the builder runs.
  template <class State, class Extra>
  Builder(const State&& state, Extra extra,
          std::type_identity_t<Element (*)(const State&, const Extra&, Input)> build) = delete;

  Element operator()(Input input) const { return build_(input); }
  std::function<Element(Input)> function() && { return std::move(build_); }

 private:
  std::function<Element(Input)> build_;
};

/// Built from the room it is given; the height is infinite inside a scroll area. Fills the width.
Element responsive(Builder<Size> build);
/// The size that it takes when given this width and all the height it asks for, as a `responsive` builder may weigh
/// part of what it builds against the room it was given.
Size measured(const Element& element, float width);
/// The size that it asks for when given at most this width, as one of several beside each other would take.
Size asked_size(const Element& element, float most_width);
/// `count` rows of one height, `spacing` apart, of which only those in sight are built. It does not scroll by itself:
/// put it anywhere inside a `scroll`.
Element windowed(std::size_t count, float row_height, Builder<std::size_t> build_row);

}  // namespace zr_gui
