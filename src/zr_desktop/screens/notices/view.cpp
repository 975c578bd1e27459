/*
 * Draws the announcements and stock-alert lines from the state in Notices: a bell with a count of
 * the unread, the side panel it opens, and the banner cards. Nothing here changes that state; a
 * press carries a message made by `send`, and the next drawing reads whatever the state has
 * become. The panel walks items(), which mixes both sorts of notice and still holds those whose
 * deletion can be undone, while the banners walk their own list. Both take their colours from the
 * severity_of overloads.
 */
#include "zr_desktop/screens/notices/notices.h"
#include "zr_desktop/screens/shared/page.h"
#include "zr_ui/components/banner.h"
#include "zr_ui/components/text.h"

namespace zr_desktop::screens::notices {
namespace {

namespace banner = zr_ui::components::banner;

// Without a default case, a compiler that warns of unhandled enumerators can point here when a
// severity is added. A value outside them falls to Info below.
banner::Severity severity_of(const Announcement& announcement) {
  using zr_api::AnnouncementSeverity;
  switch (announcement.severity) {
    case AnnouncementSeverity::Info: return banner::Severity::Info;
    case AnnouncementSeverity::Success: return banner::Severity::Success;
    case AnnouncementSeverity::Warning: return banner::Severity::Warning;
    case AnnouncementSeverity::Promo: return banner::Severity::Promo;
  }
  return banner::Severity::Info;
}

// An item points at an announcement or a line, so once the first is ruled out the line can be
// dereferenced.
banner::Severity severity_of(const NoticeItem& item) {
  using Kind = zr_core::StockAlertKind;
  if (item.announcement) return severity_of(*item.announcement);
  // The kind is kept as a name. One that matches no enumerator is still shown, as Info.
  const auto kind = zr_base::enum_named<Kind>(item.line->kind);
  if (!kind) return banner::Severity::Info;
  if (kind == Kind::Restock) return banner::Severity::Success;
  // The comparison binds before the `?`: Launch and New give Promo, and any kind not yet handled
  // gives Warning.
  return kind == Kind::Launch || kind == Kind::New ? banner::Severity::Promo : banner::Severity::Warning;
}

// The whole row opens the notice and the bin inside it deletes it; both messages carry the same
// id. The bin's label includes the title, so that a screen reader can tell one row's button from
// another's.
Element notice_row(const NoticeItem& item, bool read, const Translations& t, const Send<Message>& send) {
  const Notice notice =
      item.line ? notice_text(t, *item.line) : Notice{item.announcement->title, item.announcement->body};
  const Color accent = banner::accent(severity_of(item));
  const Element dot = space(10, 10).look(style::unread_dot(accent, color::muted_text, read));
  return row({container(dot).padding({.top = 4}),
              column({text(notice.title).medium(),
                      notice.text ? muted(zr_ui::components::clip_text(*notice.text, 2)) : Element{}})
                  .spacing(2)
                  .width(fill),
              icon_button(ButtonVariant::Ghost, Icon::Trash, 16)
                  .tooltip(tip(t("notifications.delete")), Side::Left)
                  .label(t("notifications.deleteOf", {{"title", notice.title}}))
                  .on_press(send(Delete{item.id}))})
      .spacing(8)
      .padding(12)
      .style(style::list_row_button(8, color::border))
      .role(Role::ListItem)
      .id(row_id(item.id))
      .on_press(send(Open{item.id}));
}

Element undo_toast(Text message, const Translations& t, const Send<Message>& send) {
  // Said as it appears, and the undo takes the focus from the button that the deletion took away.
  return row({muted(message).width(fill).role(Role::Alert),
              text(t("notifications.undo")).semibold().on_press(send(Undo{})).id(undo_id)})
      .spacing(12)
      .center_y()
      .padding(12, 16)
      .background(color::muted, 12);
}

Element notice_list(const Notices& notices, const Translations& t, const Send<Message>& send) {
  // These include the notices being deleted, so each one below is drawn either as a row or as what
  // stands in for it.
  const auto items = notices.items();
  const bool cleared = notices.pending && notices.pending->clear_all;
  // False also when every item awaits its undo; then there is nothing more to clear and the link
  // goes.
  const bool any_left = std::ranges::any_of(items, [&](auto& item) { return !notices.is_being_deleted(item.id); });
  const Element actions =
      wrap({notices.unread_count() > 0 ? link_button(t("notifications.markAllRead"), send(MarkAllRead{})) : Element{},
            any_left ? text(t("notifications.clearAll")).medium().color(color::danger).on_press(send(ClearAll{}))
                     : Element{}});

  Element list = column({Element(actions).spacing(16)}).spacing(8).width(fill);
  // Clearing five notices gives one toast that counts five, above the list, and the loop below
  // then adds none of its own.
  if (cleared) list.push(undo_toast(t.plural("notifications.clearedAll", std::ssize(notices.pending->ids)), t, send));
  // The undo toast of one notice stands in its place among the others.
  Element entries = column().spacing(8).width(fill).label(t("notifications.title")).role(Role::List);
  // Kept apart from items.empty(), since after a clear the items may all be skipped, and then no
  // empty list is pushed.
  bool any_entry = false;
  for (const auto& item : items) {
    if (!notices.is_being_deleted(item.id))
      entries.push(notice_row(item, notices.is_read(item.id), t, send)), any_entry = true;
    else if (!cleared)
      entries.push(undo_toast(t("notifications.deleted"), t, send)), any_entry = true;
  }
  if (any_entry) list.push(entries);
  // After a clear the items still hold what was deleted, so any_left is asked instead. After
  // deleting the only notice, items has one entry and its toast shows without the empty state.
  if (cleared ? !any_left : items.empty())
    list.push(empty_state(t("notifications.emptyTitle"), t("notifications.emptyDescription")));
  return list;
}

/// The box is that of the picture that the window will show, from before it comes: a wide window holds the wide
/// picture's box and shows the other picture in it until the wide one is there. Only a picture that fails gives
/// its box up.
std::optional<banner::Image> image_of(const Announcement& announcement, const Notices& notices, bool wide) {
  const bool wide_box = wide && notices.expects_banner_image(announcement, true);
  // With neither picture expected there is no image at all, so the card reserves no box.
  if (!wide_box && !notices.expects_banner_image(announcement, false)) return {};
  banner::Image image{.wide = wide_box};
  // For a wide box this tries the wide picture, then the other. Otherwise both turns look for the
  // same one, and the second changes nothing.
  for (const bool wide_image : {wide_box, false})
    if (const Picture* ready = notices.banner_image(announcement, wide_image)) {
      image.picture = *ready;
      break;
    }
  // May be returned without a picture: the box then stands empty until one has been downloaded.
  return image;
}

Element banner_card(const Announcement& announcement, const Notices& notices, const ViewContext& ctx,
                    const Send<Message>& send) {
  const bool wide = ctx.width_class != WidthClass::Phone, to_page = leads_to_page(announcement);
  // A page of its own comes before the link. The arguments are built even when there is no URL,
  // hence value_or; the action is then empty, which the test of `follow` below relies on.
  const Action follow = to_page
                            ? send(OpenAnnouncement{announcement.id})
                            : when(announcement.cta_url.has_value(), send(OpenLink{announcement.cta_url.value_or("")}));
  const OptionalText label = to_page ? ctx.t("announcement.open") : announcement.cta_label;
  // The link needs both a label and somewhere to go. With a URL but no label the picture alone can
  // still be pressed, and the card as a whole is pressable only when it leads to a page.
  return banner::view({.severity = severity_of(announcement),
                       .title = announcement.title,
                       .body = announcement.body,
                       .action = label && follow ? std::optional(banner::Link{*label, follow}) : std::nullopt,
                       .on_dismiss = send(Dismiss{announcement.id}),
                       .dismiss_label = ctx.t("desktop.window.closeNotice", {{"title", announcement.title}}),
                       .on_press = when(to_page, follow),
                       .image = image_of(announcement, notices, wide),
                       .image_only = announcement.image_only,
                       .on_image_press = follow,
                       .image_beside = wide});
}

}  // namespace

Element notifications_button(const Notices& notices, const ViewContext& ctx, const Send<Message>& send) {
  const std::size_t unread = notices.unread_count();
  const Element bell = icon_button(ButtonVariant::Ghost, Icon::Bell, 20)
                           .id(bell_id)
                           .tooltip(tip(ctx.t("notifications.open")), Side::Bottom)
                           .on_press(send(PanelShown{true}));
  // Nine unread show as "9" and ten as "9+", which keeps the badge small.
  const Element badge = text(unread < 10 ? std::to_string(unread) : "9+")
                            .size(10)
                            .semibold()
                            .min_width(16)
                            .height(16)
                            .padding(0, 4)
                            .center()
                            .look(style::chip(color::on_danger, color::danger))
                            .id("unread-count");
  // The badge lies over the bell in a fixed square, so its coming and going does not move the
  // neighbours.
  return stack({bell, unread > 0 ? container(badge).width(fill).align_x(Align::End) : Element{}}).square(40);
}

Element panel_view(const Notices& notices, const ViewContext& ctx, const Send<Message>& send) {
  // Leaves before the list is built, so a closed panel costs nothing.
  if (!notices.panel_open) return {};
  return side_panel(ctx, {.title = ctx.t("notifications.title"),
                          .body = notice_list(notices, ctx.t, send),
                          .close = send(PanelShown{false})});
}

Element banners_view(const Notices& notices, const ViewContext& ctx, const Send<Message>& send) {
  Elements cards;
  // Announcements meant only for notifications are left to the panel. The dismissed ids are
  // checked at each drawing, so a banner goes once its id is among them, without waiting for the
  // list to be renewed.
  for (const auto& announcement : notices.banners)
    if (announcement.channel != zr_api::AnnouncementChannel::Notification &&
        std::ranges::count(notices.marks.dismissed, announcement.id) == 0)
      cards.push_back(banner_card(announcement, notices, ctx, send));
  return cards.empty() ? Element{} : column(std::move(cards)).spacing(8).width(fill);
}

}  // namespace zr_desktop::screens::notices
