#pragma once

#include "zr_desktop/screens/screen.h"

/// The state that every searched, filtered and paged list has.
namespace zr_desktop {

inline constexpr std::uint32_t page_size = 50;

/// Rows that come a page at a time. `Page` has `items` and `total`.
///
///     const auto offset = list.start_first();   // or start_next(), when wants_more(end)
///     return fetch<PageLoaded>(env, list.request, [=](const Backend& backend) { ... offset ... });
template <class Page>
struct PagedList {
  /// The latest answer, holding the rows of all pages so far.
  std::optional<Page> page;
  std::optional<ApiErrorClass> error;
  Request request;
  std::uint32_t asked_offset = 0;
  bool has_more = false;

  std::size_t size() const { return page ? page->items.size() : 0; }
  const auto& operator[](std::size_t index) const { return page->items[index]; }
  std::uint32_t total() const { return page ? page->total : 0; }
  bool loading() const { return request.pending(); }

  /// For a new search or filter, or a refresh. The old rows stay in sight until the answer comes; a failure does
  /// not, so that a retry is seen to load.
  std::uint32_t start_first() {
    error.reset();
    return asked_offset = 0;
  }
  std::uint32_t start_next() {
    error.reset();
    return asked_offset = static_cast<std::uint32_t>(size());
  }

  /// With the rows before `end` in sight, as a windowed list's `on_visible` tells.
  bool wants_more(std::size_t end) const {
    constexpr std::size_t rows_ahead = 12;
    return has_more && !loading() && end + rows_ahead >= size();
  }

  /// False for a late answer. When a first page fails the old rows go: they would pose as its result.
  bool take(Reply<Page>& reply) {
    if (!request.finish(reply.token)) return false;
    error = reply.result ? std::nullopt : std::optional(reply.result.error());
    if (asked_offset == 0) {
      page.reset();
      has_more = false;
    }
    if (!reply.result) return true;

    auto& items = reply.result->items;
    has_more = !items.empty() && asked_offset + items.size() < reply.result->total;
    if (page)
      items.insert(items.begin(), std::make_move_iterator(page->items.begin()),
                   std::make_move_iterator(page->items.end()));
    page = std::move(*reply.result);
    return true;
  }
};

struct SearchTyped {
  std::string text;
};
struct SearchSettled {
  Token token;
};

/// A search field's text, which is searched for once the typing pauses.
struct Search {
  std::string typed;
  /// Trimmed.
  std::string applied;
  Request pause;

  /// None when it is empty, as requests want it.
  std::optional<std::string> query() const { return applied.empty() ? std::nullopt : std::optional(applied); }

  Task<SearchSettled> type(std::string text);
  /// Whether the list must be loaded again.
  bool settle(SearchSettled settled);
  /// As that, without waiting for the pause.
  bool apply_now();
  /// Whether the rows shown are those of what was typed.
  bool is_settled() const;
};

/// What Enter in a list's search does: with one row found, what a press of that row does.
template <class Page>
zr_gui::Action only_result(const Search& search, const PagedList<Page>& list,
                           const std::function<zr_gui::Action(std::size_t)>& open) {
  return search.is_settled() && !list.loading() && list.size() == 1 ? open(0) : zr_gui::Action{};
}

struct CountLoaded : Reply<std::uint32_t> {};

/// A filter being edited in its side sheet, with the live count of what it matches.
template <class Filter>
struct FilterDraft {
  Filter filter;
  std::optional<std::uint32_t> count;
  Request request;

  /// `call` is as for `fetch`, and gives the count.
  template <class Call>
  Task<CountLoaded> recount(const Env& env, Call call) {
    count.reset();
    return fetch<CountLoaded>(env, request, std::move(call));
  }

  void take(const CountLoaded& reply) {
    if (request.finish(reply.token) && reply.result) count = *reply.result;
  }
};

}  // namespace zr_desktop
