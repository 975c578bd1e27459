#pragma once

#include <map>
#include <set>

#include "zr_api/types/announcements.h"
#include "zr_desktop/screens/screen.h"
#include "zr_session/marks.h"

/// The office's announcements and the stock-alert lines: the bell, its panel and the dashboard's banners.
namespace zr_desktop::screens::notices {

using zr_api::Announcement;
using zr_session::StockLine;

inline constexpr std::chrono::seconds refresh_period(60);

struct Refresh {};
struct Loaded : Reply<std::vector<Announcement>> {};
struct PanelShown {
  bool open;
};
struct Open {
  std::string id;
};
struct MarkAllRead {};
struct Delete {
  std::string id;
};
struct ClearAll {};
/// The undo of the latest deletion, which takes the focus from what it deleted.
inline constexpr auto undo_id = "notice-undo";
/// The button that opens the notifications, which takes the focus back as they close.
inline constexpr auto bell_id = "notifications-bell";
/// A notice's row keeps its place in the focus order while those above it go, and takes the focus back from the undo.
inline std::string row_id(const std::string& notice) { return "notice-" + notice; }
struct Undo {};
struct UndoExpired {
  Token token;
};
struct Dismiss {
  std::string id;
};
/// A banner's link, which it carries whether or not the office still lists its announcement.
struct OpenLink {
  std::string url;
};
struct OpenAnnouncement {
  std::string id;
};
struct PictureLoaded {
  std::string key;
  std::optional<zr_gui::Picture> picture;
};
/// The stock alerts' lines as they are now; a kind and day among `renewed` shows again as unread, even if it was
/// deleted.
struct LinesChanged {
  std::vector<StockLine> all;
  std::vector<StockLine> renewed;
};
/// The dashboard is visited: its banners become the announcements as they are now. Between two visits a poll changes
/// none of them, so that the page does not move under the pointer.
struct BannersRenewed {};

using Message = std::variant<Refresh, Loaded, PanelShown, Open, MarkAllRead, Delete, ClearAll, Undo, UndoExpired,
                             Dismiss, OpenLink, OpenAnnouncement, PictureLoaded, LinesChanged, BannersRenewed>;
using Outcome = OutcomeOf<Message>;

/// A deletion that can still be undone.
struct PendingDeletion {
  std::vector<std::string> ids;
  Token token;
  bool clear_all;
};

/// One entry of the panel. It points into the Notices, at exactly one of the two.
struct NoticeItem {
  std::string id;
  const Announcement* announcement = nullptr;
  const StockLine* line = nullptr;
};

struct Notices {
  /// Newest first, with those whose deletion can still be undone.
  std::vector<NoticeItem> items() const;
  std::size_t unread_count() const;
  bool is_read(const std::string& id) const;
  bool is_being_deleted(const std::string& id) const;
  /// Null unless it has been downloaded.
  const zr_gui::Picture* banner_image(const Announcement& announcement, bool wide) const;
  /// It has such a picture, which has come or is on its way: a banner keeps the picture's box from the start.
  bool expects_banner_image(const Announcement& announcement, bool wide) const;

  zr_session::NoticeMarks marks;
  /// Without it the marks last until sign-out. They are written in the drafts' lane, one change after another.
  std::optional<std::filesystem::path> marks_path;
  std::vector<StockLine> lines;
  std::vector<Announcement> announcements;
  std::vector<Announcement> banners;
  /// The first list is shown as soon as it comes.
  bool listed = false;
  Request request;
  std::optional<PendingDeletion> pending;
  /// Empty while a picture loads, and after it has failed.
  std::map<std::string, std::optional<zr_gui::Picture>> pictures;
  /// Of `pictures`, those that could not be had.
  std::set<std::string> failed_pictures;
  bool panel_open = false;
};

/// At sign-in: reads the kept marks, takes the stock alerts' lines and asks for the announcements.
Outcome start(Notices& notices, std::optional<std::filesystem::path> marks_path, std::vector<StockLine> lines,
              const Env& env);
Outcome update(Notices& notices, Message message, const Env& env);

Notice notice_text(const Translations& t, const StockLine& line);
bool leads_to_page(const Announcement& announcement);

Element notifications_button(const Notices& notices, const ViewContext& ctx, const Send<Message>& send);
/// Nothing while it is closed.
Element panel_view(const Notices& notices, const ViewContext& ctx, const Send<Message>& send);
/// Nothing when there is no banner.
Element banners_view(const Notices& notices, const ViewContext& ctx, const Send<Message>& send);

}  // namespace zr_desktop::screens::notices
