/*
 * Keeps the announcements and stock alerts shown as notices, and turns each message about them
 * into new state and work to do. A refresh fetches the list; take_list() stores it, starts the
 * downloads of pictures and announces what is new. What was seen, read, dismissed or deleted is
 * kept as ids in `marks`, which keep_marks() writes to a file. A deletion first waits in `pending`
 * and reaches the marks through commit_deletions(). The list in the panel is derived from all this
 * by items() at each call.
 */
#include "zr_desktop/screens/notices/notices.h"

#include "zr_api/procedures.h"
#include "zr_base/log.h"
#include "zr_desktop/drafts_lane.h"
#include "zr_desktop/screens/shared/announcement_picture.h"
#include "zr_session/json_file.h"

namespace zr_desktop::screens::notices {
namespace {

using Ids = std::vector<std::string>;
using zr_api::AnnouncementChannel;

// A deletion becomes final after this time, or sooner when the panel closes or another deletion
// follows.
constexpr std::chrono::seconds undo_period(5);

bool has(const Ids& ids, const std::string& id) { return std::ranges::find(ids, id) != ids.end(); }

/// False when it was there already.
bool add(Ids& ids, const std::string& id) {
  if (has(ids, id)) return false;
  ids.push_back(id);
  return true;
}

// One id for each kind and day: kind `low` on day `d` gives `stock-alerts:low:d`. The prefix sets
// these ids apart from those of announcements, which share the same marks.
std::string id_of(const StockLine& line) { return fmt::format("stock-alerts:{}:{}", line.kind, line.day); }

/// Written in the drafts' lane, after what was queued there before: the window never waits for the disk, and the
/// latest marks are written last.
Outcome keep_marks(const Notices& notices) {
  // Without a path the marks last only as long as the program runs.
  if (!notices.marks_path) return {};
  // The path and the marks are copied into the task, since the notices may change before it runs.
  return zr_gui::in_lane(drafts_lane, [path = *notices.marks_path, marks = notices.marks] {
    if (const auto kept = zr_session::json_file::save_notice_marks(path, marks); !kept)
      zr_base::log::warn("zr_desktop::notices", "the notices' marks were not kept", {{"error", kept.error()}});
  });
}

// The one place where a pending deletion becomes a mark. `pending` is emptied first, so a second
// call finds nothing to do.
Outcome commit_deletions(Notices& notices) {
  const auto deletion = std::exchange(notices.pending, std::nullopt);
  if (!deletion) return {};
  for (const auto& id : deletion->ids) add(notices.marks.deleted, id);
  return keep_marks(notices);
}

// Closing the panel ends the chance to undo.
Outcome close_panel(Notices& notices) {
  notices.panel_open = false;
  return commit_deletions(notices);
}

// The hash is part of the key, so a changed picture counts as a new one. Announcement `7` with
// hash `ab` gives `7:ab`, and `7:wide:ab` for the wide picture.
std::string picture_key(const Announcement& announcement, bool wide) {
  return fmt::format("{}:{}{}", announcement.id, wide ? "wide:" : "", picture_hash(announcement, wide).value_or(""));
}

Outcome load_pictures(Notices& notices, const Env& env) {
  Outcome loads;
  for (const auto& announcement : notices.announcements) {
    if (announcement.channel == AnnouncementChannel::Notification) continue;
    for (const bool wide : {false, true}) {
      const std::string key = picture_key(announcement, wide);
      // try_emplace() claims the key before the download starts, so the next refresh doesn't start
      // it again; a failed one keeps its entry and isn't repeated either. The hash is tested
      // first, so that no entry is made where there is no picture.
      if (!picture_hash(announcement, wide) || !notices.pictures.try_emplace(key).second) continue;
      loads += Task<PictureLoaded>::work(
          [api = env.backend.api, announcement, wide, key](std::stop_token stop) {
            return PictureLoaded{key, download_picture(api.until(stop), announcement, wide)};
          },
          [key] { return PictureLoaded{key}; });
    }
  }
  return loads;
}

/// What the very first answer holds is not news. If that was a failure, all that comes after it is.
Outcome announce(Notices& notices) {
  // A missing `seen` is not the same as an empty one: only the missing one says that no answer was
  // ever taken in.
  const bool is_first_list = !notices.marks.seen;
  if (is_first_list) notices.marks.seen.emplace();
  std::vector<Notice> news;
  // Banners are neither noted as seen nor notified. For the first list this loop still fills
  // `seen`, while the news it gathers is dropped below.
  for (const auto& announcement : notices.announcements)
    if (announcement.channel != AnnouncementChannel::Banner && add(*notices.marks.seen, announcement.id))
      news.push_back({announcement.title, announcement.body});
  // The first list is written even when it is empty, or the next start would again take its first
  // answer for old news.
  Outcome kept = is_first_list || !news.empty() ? keep_marks(notices) : Outcome{};
  if (is_first_list) return kept;
  return std::move(kept) + ask::Notify{std::move(news)};
}

Outcome refresh(Notices& notices, const Env& env) {
  // A refresh during another is dropped, not queued.
  if (notices.request.pending()) return {};
  return fetch<Loaded>(env, notices.request,
                       [](const Backend& backend) { return zr_api::announcements_list_active(backend.api); });
}

Outcome take_list(Notices& notices, Loaded& loaded, const Env& env) {
  if (!notices.request.finish(loaded.token)) return {};
  if (is_signed_out(loaded.result)) return ask::SignOut{};
  // After a failure the old list stays, and the steps below run on it.
  if (loaded.result) notices.announcements = std::move(*loaded.result);
  // The banners are a copy made from the first list that succeeds; later lists leave them alone
  // until BannersRenewed. The exchange runs only on success, so a failure doesn't use up the first
  // time.
  if (loaded.result && !std::exchange(notices.listed, true)) notices.banners = notices.announcements;
  return load_pictures(notices, env) + announce(notices);
}

// The page comes before the link; an announcement that has left the list, or has neither, leads
// nowhere.
Outcome follow(const Notices& notices, const std::string& id) {
  const auto found = std::ranges::find(notices.announcements, id, &Announcement::id);
  if (found == notices.announcements.end()) return {};
  if (leads_to_page(*found)) return ask::Go{command::OpenAnnouncement{id}};
  return found->cta_url ? Outcome(ask::OpenLink{*found->cta_url}) : Outcome{};
}

// Marks the notice as read, closes the panel, which also commits a pending deletion, and then goes
// where the notice leads. An id that matches no stock line is taken for an announcement's.
Outcome open(Notices& notices, const std::string& id) {
  Outcome outcome = add(notices.marks.read, id) ? keep_marks(notices) : Outcome{};
  outcome += close_panel(notices);
  const auto line = std::ranges::find(notices.lines, id, id_of);
  if (line == notices.lines.end()) return std::move(outcome) + follow(notices, id);
  return std::move(outcome) +
         ask::Go{command::OpenStockAlerts{zr_base::clock::parse_date(line->day),
                                          zr_base::enum_named<zr_core::StockAlertKind>(line->kind)}};
}

Outcome mark_all_read(Notices& notices) {
  for (const auto& item : notices.items()) add(notices.marks.read, item.id);
  return keep_marks(notices);
}

Outcome delete_with_undo(Notices& notices, Ids ids, bool clear_all) {
  // Only one deletion can be undone at a time: deleting A and then B within the five seconds makes
  // A final, and undo brings back B alone.
  Outcome committed = commit_deletions(notices);
  if (ids.empty()) return committed;
  // The token ties the timer to this deletion. When A's timer runs out after B was deleted, the
  // tokens differ and B keeps its full time.
  notices.pending = {std::move(ids), zr_gui::new_token(), clear_all};
  return std::move(committed) + Task<UndoExpired>::delay(undo_period, {notices.pending->token}) +
         zr_gui::focus(undo_id);
}

Outcome take_lines(Notices& notices, LinesChanged& changed) {
  notices.lines = std::move(changed.all);
  // A renewed line has the same id as before, so its old marks have to go, or it would stay hidden
  // or count as read.
  for (const auto& line : changed.renewed) {
    std::erase(notices.marks.read, id_of(line));
    std::erase(notices.marks.deleted, id_of(line));
  }
  return changed.renewed.empty() ? Outcome{} : keep_marks(notices);
}

Outcome clear_all(Notices& notices) {
  Ids ids;
  // What is already pending is left out: delete_with_undo() commits it first, and an undo then
  // restores only what this clearing took.
  for (auto& item : notices.items())
    if (!notices.is_being_deleted(item.id)) ids.push_back(std::move(item.id));
  return delete_with_undo(notices, std::move(ids), true);
}

}  // namespace

Outcome start(Notices& notices, std::optional<std::filesystem::path> marks_path, std::vector<StockLine> lines,
              const Env& env) {
  // The marks have to be loaded before the refresh: announce() would otherwise find no `seen` and
  // treat the list as the very first.
  if (marks_path) notices.marks = zr_session::json_file::load_notice_marks(*marks_path);
  notices.marks_path = std::move(marks_path);
  notices.lines = std::move(lines);
  return refresh(notices, env);
}

// The items point into `announcements` and `lines`, so they hold only until either of these
// changes.
std::vector<NoticeItem> Notices::items() const {
  std::vector<NoticeItem> all;
  for (const auto& announcement : announcements)
    if (announcement.channel != AnnouncementChannel::Banner) all.push_back({announcement.id, &announcement});
  for (const auto& line : lines) all.push_back({id_of(line), nullptr, &line});
  // Only committed deletions are left out; pending ones remain in the list.
  std::erase_if(all, [&](const NoticeItem& item) { return has(marks.deleted, item.id); });
  // Newest first, comparing the times as text. With equal times the sort keeps announcements ahead
  // of stock lines.
  std::ranges::stable_sort(all, std::greater(), [](const NoticeItem& item) -> const std::string& {
    return item.line ? item.line->at : item.announcement->created_at;
  });
  return all;
}

std::size_t Notices::unread_count() const {
  return std::ranges::count_if(items(), [&](auto& item) { return !is_read(item.id) && !is_being_deleted(item.id); });
}

bool Notices::is_read(const std::string& id) const { return has(marks.read, id); }
bool Notices::is_being_deleted(const std::string& id) const { return pending && has(pending->ids, id); }

// Null while the picture is still loading as well as after a failure; expects_banner_image() tells
// the two apart.
const zr_gui::Picture* Notices::banner_image(const Announcement& announcement, bool wide) const {
  const auto found = pictures.find(picture_key(announcement, wide));
  return found != pictures.end() && found->second ? &*found->second : nullptr;
}

// True both during the download and once the picture is there; false without a hash or after a
// failure.
bool Notices::expects_banner_image(const Announcement& announcement, bool wide) const {
  return picture_hash(announcement, wide) && !failed_pictures.contains(picture_key(announcement, wide));
}

Outcome update(Notices& notices, Message message, const Env& env) {
  return match(
      std::move(message), [&](Refresh&&) { return refresh(notices, env); },
      [&](Loaded&& loaded) { return take_list(notices, loaded, env); },
      [&](PanelShown&& shown) {
        // Read before close_panel() clears the flag. Opening goes through close_panel() too, but
        // the focus returns to the bell only when an open panel closes.
        const bool closing = notices.panel_open && !shown.open;
        Outcome outcome = close_panel(notices);
        notices.panel_open = shown.open;
        return closing ? std::move(outcome) + zr_gui::focus(bell_id) : outcome;
      },
      [&](Open&& notice) { return open(notices, notice.id); }, [&](MarkAllRead&&) { return mark_all_read(notices); },
      [&](Delete&& notice) { return delete_with_undo(notices, {notice.id}, false); },
      [&](ClearAll&&) { return clear_all(notices); },
      [&](Undo&&) {
        // Dropping `pending` is enough, as nothing has reached the marks yet. The timer still
        // fires later and finds no deletion with its token.
        const auto undone = std::exchange(notices.pending, std::nullopt);
        return undone && !undone->ids.empty() ? Outcome(zr_gui::focus(row_id(undone->ids.front()))) : Outcome{};
      },
      [&](UndoExpired&& expired) {
        return notices.pending && notices.pending->token == expired.token ? commit_deletions(notices) : Outcome{};
      },
      [&](Dismiss&& banner) { return add(notices.marks.dismissed, banner.id) ? keep_marks(notices) : Outcome{}; },
      [&](OpenLink&& link) { return Outcome(ask::OpenLink{std::move(link.url)}); },
      // A banner in sight may outlive its announcement in the office's list: its page then says what the office
      // answers.
      [&](OpenAnnouncement&& banner) { return Outcome(ask::Go{command::OpenAnnouncement{std::move(banner.id)}}); },
      [&](PictureLoaded&& loaded) {
        // Tested before the next line moves the picture away.
        if (!loaded.picture) notices.failed_pictures.insert(loaded.key);
        return notices.pictures[loaded.key] = std::move(loaded.picture), Outcome{};
      },
      [&](LinesChanged&& changed) { return take_lines(notices, changed); },
      [&](BannersRenewed&&) { return notices.banners = notices.announcements, Outcome{}; });
}

Notice notice_text(const Translations& t, const StockLine& line) {
  const auto [names, left_out] = zr_core::stock_alerts::names_preview(line.names);
  return {t("stockAlerts.notice." + line.kind),
          left_out == 0 ? names : t("stockAlerts.more", {{"names", names}, {"count", std::to_string(left_out)}})};
}

bool leads_to_page(const Announcement& announcement) {
  // A given tap action decides alone. Without one, an announcement leads to its page unless it has
  // a link, so one with neither leads there.
  return announcement.tap_action ? announcement.tap_action == zr_api::TapAction::Page : !announcement.cta_url;
}

}  // namespace zr_desktop::screens::notices
