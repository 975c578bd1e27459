/*
 * Builds the layouts and pieces that screens share: page frames, headers, tabs, failure states,
 * pictures and side panels. The page frames get their width and side padding from one helper, and
 * head_leaves_room repeats its arithmetic to predict how a head will wrap. Room for a toast is
 * added once per page, at whichever part ends it. Pieces are built anew from their arguments and
 * the context, and hold nothing between calls; roles, labels and ids are set here so that screens
 * need not repeat them.
 */
#include "zr_desktop/screens/shared/page.h"

#include <fmt/format.h>

namespace zr_desktop {
namespace {

// The inner container caps the width and carries the padding; the outer one centres it in a window
// wider than the cap. The padding counts within the cap, which head_leaves_room relies on.
Element bounded(const ViewContext& ctx, Element content, float bottom) {
  const Element padded = container(std::move(content))
                             .width(fill)
                             .max_width(max_page_width)
                             .padding({0, ctx.page_padding, bottom, ctx.page_padding});
  return container(padded).center_x();
}

}  // namespace

Element with_toast_room(Element content) { return container(std::move(content)).padding({.bottom = toast_room}); }

// The bottom is 0 because the content scrolls its own lists: each such list brings the toast's
// room with it through with_toast_room.
Element fixed_page(const ViewContext& ctx, Element content) { return bounded(ctx, content.height(fill), 0); }

Element scrolling_page(const ViewContext& ctx, std::string id, Element content) {
  // The page's side padding holds the bar.
  return scroll(bounded(ctx, std::move(content), toast_room)).height(fill).scrollbar_over_content().id(std::move(id));
}

// The toast's room goes under the footer, which is what ends this page, so the scrolled content
// needs only a gap of 24 before the rule. The scroll area fills the height that the footer leaves.
Element page_with_footer(const ViewContext& ctx, std::string id, Element content, Element footer) {
  return column({scroll(bounded(ctx, std::move(content), 24)).height(fill).scrollbar_over_content().id(std::move(id)),
                 rule(color::border), bounded(ctx, container(std::move(footer)).padding({16, 0, 0, 0}), toast_room)})
      .height(fill);
}

// The head is measured at the width it will really have, because its height depends on how its
// text wraps. With a head of 200, a gap of 16 and a least of 300, a room 600 high is enough, as
// 516 fits, but one of 500 is not.
bool head_leaves_room(const ViewContext& ctx, const Element& head, Size room, float least, float gap) {
  // Must match the width that bounded gives. A room of 1800 with a padding of 24 leaves 1680 - 48
  // = 1632; the floor of 0 keeps a room narrower than its padding from giving a negative width.
  const float width = std::max(std::min(room.width, max_page_width) - 2 * ctx.page_padding, 0.0f);
  return zr_gui::measured(head, width).height + gap + least <= room.height;
}

Element titled_page(Element page, std::string id, Text title) {
  return page.id(std::move(id)).role(Role::Form).label(std::string(title));
}

Element page_header(const ViewContext& ctx, Text title, Text subtitle, Elements actions, float gap) {
  const bool narrow = ctx.width_class == WidthClass::Phone;
  const Element titles = column({heading(title, narrow ? 24 : 30).role(Role::Heading),
                                 subtitle.empty() ? Element{} : muted(subtitle).role(Role::Status)})
                             .spacing(2)
                             .width(fill);
  // Callers may pass empty elements for actions that do not apply. They are dropped before the
  // test for emptiness, so that a header with nothing but these returns its titles alone.
  std::erase_if(actions, std::logical_not());
  if (actions.empty()) return titles;
  const Element buttons = wrap(std::move(actions)).spacing(8).center_y();
  return narrow ? column({titles, buttons}).spacing(12) : row({titles, buttons}).spacing(gap).center_y();
}

Element back_link(Text label, Action back) {
  return row({icon(Icon::ChevronLeft, 16), text(label).medium().one_line()})
      .spacing(4)
      .center_y()
      .style(style::text_button(color::muted_text, color::text))
      .role(Role::Link)
      .id("back")
      .on_press(std::move(back));
}

// The icon is laid over the field, so the field's own left padding has to keep the text clear of
// it: the icon starts at 16 and is 16 wide, and the text starts at 42.
Element search_field(Text placeholder, Text value, std::function<void(std::string)> typed, Action enter,
                     std::string id) {
  const Element field = text_field(placeholder, value)
                            .padding({11, 20, 11, 42})
                            .id(std::move(id))
                            .on_input(std::move(typed))
                            .on_submit(std::move(enter));
  return stack({field, container(icon(Icon::Search, 16, color::muted_text)).padding({.left = 16})}).center_y();
}

// Places count from 0 in the code and from 1 in the words: place 0 of 3 is given as 1 and 3.
std::string tab_place(const Translations& t, std::size_t place, std::size_t count, bool selected) {
  return t(selected ? "common.tabChosen" : "common.tabPlace",
           {{"place", static_cast<std::int64_t>(place + 1)}, {"count", static_cast<std::int64_t>(count)}});
}

Element tab_bar(const Translations& t, const std::vector<Tab>& tabs, const std::string& id) {
  Element bar = wrap().spacing(8).role(Role::TabList);
  for (std::size_t place = 0; place < tabs.size(); ++place) {
    Element tab = segment(tabs[place].label, tabs[place].selected, tabs[place].choose)
                      .role(Role::Tab)
                      .description(tab_place(t, place, tabs.size(), tabs[place].selected));
    // The id "drafts" gives "drafts-0", "drafts-1" and so on. It follows the place and not the
    // label, so tabs must keep their order for the focus to stay on the same one.
    if (!id.empty()) tab.id(id + '-' + std::to_string(place));
    bar.push(std::move(tab));
  }
  return bar;
}

// Unauthorized shares the general server words with Other. The cases are all listed without a
// default, so that a compiler can warn when a class is added.
std::string failure_text(const Translations& t, ApiErrorClass error) {
  switch (error) {
    case ApiErrorClass::Unavailable: return t("login.errors.offline");
    case ApiErrorClass::Unreadable: return t("desktop.unreadable");
    case ApiErrorClass::Unauthorized:
    case ApiErrorClass::Other: break;
  }
  return t("login.errors.server");
}

// Shown as a heading, the failure has no mark and its words take the heading role. When marked,
// only an unreachable server gets the offline icon; the other classes share the warning one.
Element failed_state(const ViewContext& ctx, ApiErrorClass error, Action retry, Failure shown) {
  const bool marked = shown == Failure::Marked;
  const Element mark =
      marked ? icon(error == ApiErrorClass::Unavailable ? Icon::WifiOff : Icon::Warning, 28, color::muted_text)
             : Element{};
  Element words = muted(failure_text(ctx.t, error)).center_x();
  if (!marked) words.role(Role::Heading);
  return column({mark, words,
                 button(ButtonVariant::Outline, ctx.t("globalError.retry"), Icon::Refresh, ButtonSize::Compact)
                     .on_press(std::move(retry))})
      .spacing(12)
      .center_x()
      .width(fill)
      .padding(32, 16);
}

bool worth_retrying(ApiErrorClass error) {
  return error == ApiErrorClass::Unavailable || error == ApiErrorClass::Unreadable;
}

// Three rows of height 64 take 3 × 64 + 2 × 8 = 208. A count of 0 gives an empty column.
Element loading_rows(std::size_t count, float height, float radius) {
  return column(Elements(count, panel(fill, height, radius))).spacing(8);
}

// There are three outcomes of the same width and height, so that nothing around the picture moves
// as it loads: an icon when there is no key or the picture is known to be missing, a bare backdrop
// while it has not loaded, and then the picture itself.
Element product_picture(const ViewContext& ctx, const std::optional<ImageKey>& key, Length width, float height,
                        Radii radius) {
  const Picture* loaded = key ? ctx.images.handle(*key) : nullptr;
  if (!key || ctx.images.is_missing(*key))
    return container(icon(Icon::NoPicture, 18, color::muted_text))
        .center()
        .width(width)
        .height(height)
        .background(color::subtle, radius);
  if (!loaded) return space(width, height).background(color::picture_backdrop, radius);
  // A thumbnail's corners are tighter than its backdrop's, which a larger picture shares.
  const bool thumbnail = width.kind == Length::Kind::Fixed && width.value < 80;
  // A fixed width of 56 gives the picture corners of 4, while one of 80, or a width that is not
  // fixed, takes the given radius.
  return container(picture(*loaded).width(width).height(height).look(
                       {.text = color::picture_backdrop, .radius = thumbnail ? Radii(4) : radius}))
      .background(color::picture_backdrop, radius);
}

// The close label is overwritten, so one set by the caller is lost.
Element dialog(const ViewContext& ctx, Modal wanted) {
  const std::string close = ctx.t("desktop.window.close");
  wanted.close_label = close;
  return modal(std::move(wanted));
}

// The title row and the footer stay put while the body between them scrolls. The side padding is
// given to each part, and the panel itself adds only the space above and below.
Element side_panel(const ViewContext& ctx, SidePanel wanted) {
  constexpr Padding sides{0, 24, 0, 24};
  // The button takes a copy of the close action, since the backdrop needs it too and moves it away
  // at the end. Moving it here would leave the backdrop with an action already moved from.
  const Element close =
      icon_button(ButtonVariant::Ghost, Icon::X).label(ctx.t("desktop.window.close")).on_press(wanted.close);
  Element panel = column({row({heading(wanted.title).width(fill).role(Role::Heading), wanted.action, close})
                              .spacing(16)
                              .center_y()
                              .padding(sides),
                          scroll(wanted.body.width(fill)).height(fill).padding(sides),
                          wanted.footer ? container(wanted.footer).padding(sides) : Element{}});
  panel.spacing(24).padding(24, 0).width(ctx.width_class == WidthClass::Phone ? fill : 448);
  panel.look(style::floating(color::surface, {24, 0, 0, 24})).role(Role::Dialog);
  return on_backdrop(std::move(panel), std::move(wanted.close)).padding(0).align_x(Align::End);
}

// Unknown and zero are kept apart. With the keys "filters", no count reads "filters.applyPending",
// 0 reads "filters.applyNone" and 5 reads the plural of "filters.apply".
std::string apply_label(const Translations& t, Text keys, std::optional<std::uint32_t> count) {
  if (!count) return t(fmt::format("{}.applyPending", keys));
  return *count == 0 ? t(fmt::format("{}.applyNone", keys)) : t.plural(fmt::format("{}.apply", keys), *count);
}

// The values are given by position, in the order of SidePanel's fields: title, action, body,
// footer, close. The clear link therefore stands beside the close button and the apply button is
// the footer. Reordering those fields means changing this call.
Element side_sheet(const ViewContext& ctx, SideSheet sheet) {
  return side_panel(
      ctx, {sheet.title, link_button(sheet.clear_label, sheet.clear), column(std::move(sheet.groups)).spacing(24),
            wide_button(ButtonVariant::Strong, sheet.apply_label).height(sheet.apply_height).on_press(sheet.apply),
            sheet.close});
}

// The names are bound by position to LegendEntry's fields. An entry without a description shows
// its label alone.
Element legend_list(const std::vector<LegendEntry>& entries) {
  Element list = column().spacing(16).width(fill);
  for (const auto& [badge, label, description] : entries)
    list.push(row({badge, column({text(label).medium(), description.empty() ? Element{} : muted(description, 12)})
                              .spacing(2)
                              .width(fill)})
                  .spacing(12)
                  .center_y());
  return list;
}

}  // namespace zr_desktop
