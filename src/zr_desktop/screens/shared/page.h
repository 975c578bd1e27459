#pragma once

#include "zr_desktop/screens/screen.h"
#include "zr_ui/kit.h"

/// The pieces that pages are put together from. Include it from views: it brings the kit's names along.
namespace zr_desktop {

using namespace zr_ui::kit;
using zr_ui::ButtonVariant;
using zr_ui::Icon;
namespace color = zr_ui::color;
namespace style = zr_ui::style;

inline constexpr float max_page_width = 1680;
/// What Ctrl+F goes to.
inline constexpr auto page_search_id = "page-search";

/// A passing toast stands over the window's foot, this far above it, its words this far within its edges.
inline constexpr float toast_margin = 24;
inline constexpr float toast_padding = 10;
/// What every page keeps free at its end, under all it ends with, for a passing toast of two lines and a gap: so that
/// once a page is at its end no button or text lies under a toast, and no page grows or shrinks as toasts come and go.
inline constexpr float toast_room = toast_margin + 2 * toast_padding + 2 * 14 * 1.3f + 8;
/// The end of a list that scrolls by itself, with the toast's room under it.
Element with_toast_room(Element content);

// A screen's view returns its content in one of these.

/// The content fills the page and scrolls its own lists.
Element fixed_page(const ViewContext& ctx, Element content);
/// The whole page scrolls. The id is that of its scroll area, and tells this page's offset from another's.
Element scrolling_page(const ViewContext& ctx, std::string id, Element content);
/// The content scrolls above a footer that keeps to the page's bottom edge, so that the buttons in it stand at one
/// height whatever the content, and what the footer gains above them pushes nothing from under the pointer.
Element page_with_footer(const ViewContext& ctx, std::string id, Element content, Element footer);
/// Whether a page's head, above rows that scroll by themselves, leaves them `least` of the room that the page is given,
/// `gap` below it. Where it does not, as at a large scale on a short screen, the page scrolls whole: a head that stood
/// over one row and a half would leave the rows no room to be read in.
bool head_leaves_room(const ViewContext& ctx, const Element& head, Size room, float least, float gap = 16);
/// Names one of those by its title, which a screen reader says as the focus comes into the page from another: where
/// the focus lands on a field, such as a list's search, the field alone does not say where the user is. The id keeps
/// the page apart from the one that stood in its place, which a screen reader would take for the same.
Element titled_page(Element page, std::string id, Text title);

/// The actions stand at the right, or below the title in a narrow window.
/// `gap`: between the titles and the actions beside them.
Element page_header(const ViewContext& ctx, Text title, Text subtitle, Elements actions = {}, float gap = 16);
Element back_link(Text label, Action back);
Element search_field(Text placeholder, Text value, std::function<void(std::string)> typed, Action enter = {},
                     std::string id = page_search_id);

struct Tab {
  std::string label;
  bool selected;
  Action choose;
};

/// What a screen reader says after a tab's name: where it stands among the tabs of its bar, and whether it is the one
/// shown. Screen readers say neither of a tab by themselves.
std::string tab_place(const Translations& t, std::size_t place, std::size_t count, bool selected);
/// With an id, each tab is known by it and its place, so that it keeps the focus where a tab brings a page that is
/// laid out apart, such as the drafts.
Element tab_bar(const Translations& t, const std::vector<Tab>& tabs, const std::string& id = {});

/// That the server cannot be reached, or that it failed.
std::string failure_text(const Translations& t, ApiErrorClass error);
/// How a failure stands: with its mark above its words, or as the words alone that are the heading of a page with no
/// other, such as an announcement's, where reading starts as the page comes.
enum class Failure { Marked, AsHeading };
Element failed_state(const ViewContext& ctx, ApiErrorClass error, Action retry, Failure shown = Failure::Marked);
/// A record that could not be had for a reason worth trying again, where any other means that it is not there.
bool worth_retrying(ApiErrorClass error);
Element loading_rows(std::size_t count, float height, float radius = 16);

/// A product's picture on its backdrop, or a placeholder. Ask for the picture with `ask::Pictures`.
Element product_picture(const ViewContext& ctx, const std::optional<ImageKey>& key, Length width, float height,
                        Radii radius = 12);

// Layers for `Element::overlay`.

/// The kit's modal, with its close button named.
Element dialog(const ViewContext& ctx, Modal modal);

/// Covers the window's right edge, or all of a narrow window.
struct SidePanel {
  std::string title;
  /// Beside the close button.
  Element action;
  /// It scrolls.
  Element body;
  Element footer;
  Action close;
};

Element side_panel(const ViewContext& ctx, SidePanel wanted);

/// A side panel for filters.
struct SideSheet {
  std::string title;
  std::string clear_label;
  Action clear;
  /// They scroll, 24 apart.
  Elements groups;
  std::string apply_label;
  Action apply;
  Action close;
  float apply_height = 48;
};

Element side_sheet(const ViewContext& ctx, SideSheet sheet);
/// What the sheet's button shows, from the texts under `keys`: "applyPending" while the count is not known, as when it
/// could not be had, and never a count of none for rows that may be there.
std::string apply_label(const Translations& t, Text keys, std::optional<std::uint32_t> count);

struct LegendEntry {
  Element badge;
  std::string label;
  std::string description;
};

Element legend_list(const std::vector<LegendEntry>& entries);

}  // namespace zr_desktop
