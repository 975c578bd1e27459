/*
 * Turns each message of the customer finder into a change of its state and, where needed, a
 * request for customers, and draws its search box, pills and top layer. A settled search, a
 * changed place or sort, or an applied filter sheet ends in `reload`, which asks for the first
 * page, while `load_more` asks for the rows after those held. Both go through `load_page`, whose
 * answer comes back through `update` to `show_page`. The filter sheet edits a draft copy that
 * replaces `filter` only on Apply, whereas the places dialog changes `filter` directly.
 */
#include "zr_desktop/screens/shared/customers/finder.h"
#include "zr_desktop/screens/shared/page.h"

#include "zr_desktop/screens/shared/toolbar.h"
#include "zr_offline/reads.h"

namespace zr_desktop::screens::customers::finder {
namespace {

// The filter is passed apart from the finder, so that the same search runs with the applied filter
// or with the draft's.
zr_api::CustomersQuery query_of(const Finder& finder, const zr_api::CustomersFilter& filter, std::uint32_t limit,
                                std::uint32_t offset) {
  return {finder.search.query(), filter, zr_core::dates::today_iso(), limit, offset, finder.sellable_only};
}

Outcome load_page(Finder& finder, std::uint32_t offset, const Env& env) {
  // The query is built now and held by value: later typing or filtering cannot alter a request
  // under way.
  return fetch<PageLoaded>(env, finder.list.request,
                           [query = query_of(finder, finder.filter, page_size, offset)](const Backend& backend) {
                             return zr_offline::customers_list(backend, query);
                           });
}

Outcome count_matches(Finder& finder, const Env& env) {
  // Only the total matters, so one row is asked for. The caller must have made the draft.
  return finder.draft->recount(env, [query = query_of(finder, finder.draft->filter, 1, 0)](const Backend& backend) {
    return zr_offline::customers_list(backend, query).map([](const auto& page) { return page.total; });
  });
}

Outcome show_page(Finder& finder, PageLoaded& loaded) {
  Outcome outcome = receive<Message>(finder.list, loaded);
  // The matched fields belong to the first page: a page at offset 50 leaves them as they are, and
  // they go when no page is held.
  if (!finder.list.page)
    finder.matched_by.clear();
  else if (finder.list.page->offset == 0)
    finder.matched_by = finder.list.page->matched_by;
  return outcome;
}

Outcome edit_draft(Finder& finder, const filters::Message& message, const Env& env) {
  if (!finder.draft) return {};
  const filters::Next next = filters::update(finder.draft->filter, message);
  if (next == filters::Next::Stay) return count_matches(finder, env);
  // The filter may be moved out because the draft is dropped next. Close skips this line and so
  // discards the edits.
  if (next == filters::Next::Apply) finder.filter = std::move(finder.draft->filter);
  finder.draft.reset();
  return next == filters::Next::Apply ? reload(finder, env) : Outcome{};
}

Outcome choose_places(Finder& finder, places::Message message, const Env& env) {
  switch (places::update(finder.places, std::move(message), finder.filter)) {
    case places::Next::Reload: return reload(finder, env);
    case places::Next::SignOut: return ask::SignOut{};
    default: return {};
  }
}

}  // namespace

void close_layers(Finder& finder) {
  finder.draft.reset();
  finder.places.mode = places::Mode::Closed;
}

bool Finder::is_narrowed() const {
  // The default filter borrows this one's sort, so the two can differ only in the other fields.
  return !search.applied.empty() || filter != zr_api::CustomersFilter{.sort = filter.sort};
}

Outcome open(Finder& finder, const Env& env) {
  Outcome outcome = places::load(finder.places, finder.sellable_only, env);
  // Rows already held are kept on a return; after a failed first page there are none, so opening
  // tries again.
  if (!finder.list.page && !finder.list.loading()) outcome += reload(finder, env);
  return outcome;
}

Outcome reload(Finder& finder, const Env& env) {
  Outcome outcome = load_page(finder, finder.list.start_first(), env);
  // The picker has no scroll area of its own, and must not rewind the section's.
  if (!finder.sellable_only) outcome += zr_gui::scroll_to(scroll_id);
  return outcome;
}

Outcome load_more(Finder& finder, const Env& env) {
  // A second request would overwrite the offset by which the running one's answer is placed.
  if (!finder.list.has_more || finder.list.loading()) return {};
  return load_page(finder, finder.list.start_next(), env);
}

Outcome update(Finder& finder, Message message, const Env& env) {
  return match(
      std::move(message), [&](SearchTyped&& typed) -> Outcome { return finder.search.type(std::move(typed.text)); },
      [&](SearchSettled&& settled) { return finder.search.settle(settled) ? reload(finder, env) : Outcome{}; },
      [&](PageLoaded&& loaded) { return show_page(finder, loaded); },
      [&](LoadMore&&) { return load_more(finder, env); },
      [&](OpenFilters&&) {
        finder.draft = filters::Draft{finder.filter};
        return count_matches(finder, env);
      },
      [&](filters::Message&& inner) { return edit_draft(finder, inner, env); },
      [&](CountLoaded&& count) {
        // The count can arrive after the sheet was closed.
        if (finder.draft) finder.draft->take(count);
        return Outcome{};
      },
      [&](places::Message&& inner) { return choose_places(finder, std::move(inner), env); },
      [&](ClearAll&&) {
        // Both are reset before `reload`, which copies them into its query. The sort goes back to
        // its default too.
        finder.search = {};
        finder.filter = {};
        return reload(finder, env) + zr_gui::focus(page_search_id);
      });
}

Element search_box(const Finder& finder, const ViewContext& ctx, const Send<Message>& send,
                   const std::function<Action(std::size_t)>& open) {
  return list_search(ctx, ctx.t("customers.searchPlaceholder"), finder.search, send.with<SearchTyped>(),
                     open ? only_result(finder.search, finder.list, open) : Action{});
}

Element controls(const Finder& finder, const ViewContext& ctx, const Send<Message>& send) {
  // Counts groups, not choices: three kinds of purchase and no bills give 1.
  const std::size_t groups = !finder.filter.purchases.empty() + !finder.filter.bills.empty();
  return wrap(places::pills(finder.filter, ctx, send.to<places::Message>()))
      .push(counted_chip(Icon::Sliders, ctx.t("customers.filters.button"), groups, send(OpenFilters{})))
      .spacing(8)
      .center_y()
      .role(Role::Group);
}

Element overlay(const Finder& finder, const ViewContext& ctx, const Send<Message>& send) {
  if (finder.draft) return filters::view(*finder.draft, ctx, send.to<filters::Message>());
  return places::view(finder.places, finder.filter, ctx, send.to<places::Message>());
}

}  // namespace zr_desktop::screens::customers::finder
