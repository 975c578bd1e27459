/*
 * Turns each message into a change of the section and an Outcome that holds the work to be
 * started. Pages go round in a loop: load_page asks, take_page stores the reply, and
 * serve_lines_in_sight then asks for pictures and perhaps the next page, as it also does when the
 * lines in sight change. Filters are edited in the panel's draft and reach the section only when
 * applied. Changes of search or filter go through reload, which reads both from the section, so
 * they must be stored before it is called.
 */
#include "zr_desktop/screens/products/state.h"
#include "zr_desktop/screens/shared/page.h"
#include "zr_offline/reads.h"
#include "zr_session/preferences.h"
#include "zr_ui/kit/filters.h"

namespace zr_desktop::screens::products {
namespace {

using zr_session::ProductsLayout;

/// How far beyond those in sight the pictures are loaded, and the rows of a grid.
constexpr std::size_t picture_lines_ahead = 4;
constexpr std::size_t grid_lines_ahead = 9;

// The offset comes from the list's start_first or start_next, called in the argument and so
// finished before the list's request is read here. The query is copied into the call, so later
// changes to the section do not alter a request under way.
Outcome load_page(ProductsSection& section, std::uint32_t offset, const Env& env) {
  const zr_api::ProductsQuery query{section.filter, section.search.query(), page_size, offset};
  return fetch<PageLoaded>(env, section.list.request,
                           [query](const Backend& backend) { return zr_offline::products_list(backend, query); });
}

Outcome load_missing_options(ProductsSection& section, const Env& env) {
  // A load that ended without a value passes both tests, so the next call tries again.
  if (section.options.value || section.options.loading()) return {};
  return fetch<OptionsLoaded>(env, section.options.request, zr_offline::products_filter_options);
}

/// Asks for the pictures in sight, which the cache may have let go since, and for the next page when it is near.
Outcome serve_lines_in_sight(ProductsSection& section, const Env& env) {
  const auto [columns, first, end] = section.in_sight;
  const bool is_grid = env.preferences.products_layout == ProductsLayout::Grid;
  ask::Pictures pictures;
  const std::size_t last = std::min((end + picture_lines_ahead) * columns, section.list.size());
  for (std::size_t index = first * columns; index < last; ++index)
    if (auto key = picture_key(section.list[index].product, is_grid ? ImageSize::Medium : ImageSize::Small))
      pictures.keys.push_back(std::move(*key));

  Outcome outcome = std::move(pictures);
  // A grid asks nine lines early: with lines up to 5 of 4 columns in sight it wants (5 + 9) * 4 =
  // 56 products. The other layouts ask by the end of what is in sight.
  if (section.list.wants_more((end + (is_grid ? grid_lines_ahead : 0)) * columns))
    outcome += load_page(section, section.list.start_next(), env);
  return outcome;
}

/// Which lines are in sight is not shown, nor are the pictures asked for until they come: unless a page starts to load,
/// which the footer tells, the screen stays as it is.
Outcome take_lines_in_sight(ProductsSection& section, LinesShown lines, const Env& env) {
  section.in_sight = lines;
  // Has to be read before the lines are served, as that may start a page and change the answer.
  const bool was_loading = section.list.loading();
  Outcome outcome = serve_lines_in_sight(section, env);
  if (section.list.loading() == was_loading) outcome += zr_gui::view_unchanged();
  return outcome;
}

// A reply that the list does not take is dropped before its result is looked at, so it cannot sign
// the user out either. After a good page the lines are served again, since the new products need
// pictures and one page may not fill the window.
Outcome take_page(ProductsSection& section, PageLoaded& reply, const Env& env) {
  if (!section.list.take(reply)) return {};
  if (is_signed_out(reply.result)) return ask::SignOut{};
  return reply.result ? serve_lines_in_sight(section, env) : Outcome{};
}

// Needs an open panel. It counts the draft's filter together with the search now in force, and
// asks for a page of one product because only the total is used.
Outcome count_matches(ProductsSection& section, const Env& env) {
  auto& draft = section.panel->draft;
  const zr_api::ProductsQuery query{draft.filter, section.search.query(), 1};
  return draft
      .recount(env,
               [query](const Backend& backend) {
                 return zr_offline::products_list(backend, query).map([](const auto& page) { return page.total; });
               })
      .map<filters::Message>();
}

Outcome update_panel(ProductsSection& section, filters::Message message, const Env& env) {
  // A count can arrive after the panel has been closed, and is then dropped.
  if (!section.panel) return {};
  auto& panel = *section.panel;
  return match(
      std::move(message),
      [&](filters::Edited&& edited) {
        panel.draft.filter = std::move(edited.filter);
        return count_matches(section, env);
      },
      [&](filters::ToggleShowAll&& group) {
        panel.expanded = zr_ui::kit::toggle_item(panel.expanded, group.level);
        return Outcome{};
      },
      [&](CountLoaded&& reply) { return panel.draft.take(reply), Outcome{}; },
      [&](filters::Apply&&) {
        // The filter is moved out before the reset destroys the draft; `panel` refers to nothing
        // after that.
        section.filter = std::move(panel.draft.filter);
        section.panel.reset();
        return reload(section, env);
      },
      [&](filters::Close&&) { return section.panel.reset(), Outcome{}; });
}

// The change is sent as a function, so it flips whichever layout is in the preferences it is
// given. The list goes back to its start because the same offset would show other products in the
// other layout.
Outcome toggle_layout() {
  const auto toggle = [](zr_session::Preferences& kept) {
    kept.products_layout = kept.products_layout == ProductsLayout::Grid ? ProductsLayout::List : ProductsLayout::Grid;
  };
  return Outcome(ask::Prefer{toggle}) + zr_gui::scroll_to(list_id);
}

Outcome update_share(ProductsSection& section, product_share::Message message, const Env& env) {
  const auto& options = section.options.value;
  // A copy that fails for want of the price tables can then be tried again.
  Outcome tables =
      std::holds_alternative<product_share::Copy>(message) ? load_missing_options(section, env) : Outcome{};
  return std::move(tables) +
         product_share::update(section.share, std::move(message), env, options ? &*options : nullptr);
}

}  // namespace

// Having neither a page nor a request under way, as after a failed first load, starts the list
// anew. The code of the page that was left is taken out as it is used, so the focus moves there
// only once.
Outcome on_navigate(ProductsSection& section, const Env& env) {
  const bool has_rows = section.list.page || section.list.loading();
  Outcome outcome = (has_rows ? Outcome{} : reload(section, env)) + load_missing_options(section, env);
  // Back on the row or card that was opened, rather than on the list's search.
  if (const auto left = std::exchange(section.left_detail, std::nullopt)) outcome += zr_gui::focus(row_id(*left));
  return outcome;
}

// The code is saved before the reset that destroys it. With no page open, a code saved earlier is
// kept.
void close_detail(ProductsSection& section) {
  if (section.detail) section.left_detail = section.detail->code;
  section.detail.reset();
}

Outcome reload(ProductsSection& section, const Env& env) {
  // Moves the lines in sight to the top and keeps their number: 8 to 12 becomes 0 to 4. Otherwise
  // the first page's arrival would ask for pictures at the old place.
  section.in_sight.end -= std::exchange(section.in_sight.first, 0);
  return load_page(section, section.list.start_first(), env) + zr_gui::scroll_to(list_id);
}

Outcome open_detail(ProductsSection& section, std::int64_t code, const Env& env) {
  // Drops the code of a page left earlier, so that it cannot draw the focus while another page is
  // open.
  section.left_detail.reset();
  return detail::load(section.detail.emplace(), code, env);
}

bool has_open_dialog(const ProductsSection& section) { return section.detail && section.detail->zoomed; }

Outcome update(ProductsSection& section, Message message, const Env& env) {
  return match(
      std::move(message), [&](SearchTyped&& typed) { return Outcome(section.search.type(std::move(typed.text))); },
      [&](SearchSettled&& settled) { return section.search.settle(settled) ? reload(section, env) : Outcome{}; },
      [&](PageLoaded&& reply) { return take_page(section, reply, env); },
      [&](OptionsLoaded&& reply) { return receive<Message>(section.options, reply); },
      [&](LinesShown&& lines) { return take_lines_in_sight(section, lines, env); },
      [&](OpenFilters&&) {
        // The draft starts as a copy of the filter in force, with no group expanded, and its
        // matches are counted at once.
        section.panel = filters::FilterPanel{{section.filter}};
        return count_matches(section, env);
      },
      [&](OpenStockAlerts&&) { return Outcome(ask::Go{command::OpenStockAlerts{}}); },
      [&](ShowLegend&& legend) { return section.legend_open = legend.shown, Outcome{}; },
      [&](ToggleLayout&&) { return toggle_layout(); },
      [&](OpenDetail&& opened) { return open_detail(section, opened.code, env); },
      [&](CloseDetail&&) -> Outcome {
        // With this test passed, close_detail is sure to set the code that is read two lines
        // below. Taking it out there keeps on_navigate from moving the focus a second time.
        if (!section.detail) return {};
        close_detail(section);
        return zr_gui::focus(row_id(*std::exchange(section.left_detail, std::nullopt)));
      },
      [&](OpenShare&& shared) -> Outcome {
        // The index was fixed when the picture was drawn, and the list may have become shorter
        // since.
        if (shared.index >= section.list.size()) return {};
        return product_share::open(section.share, section.list[shared.index].product);
      },
      [&](ClearAll&&) {
        section.search = {};
        section.filter = {};
        return reload(section, env) + zr_gui::focus(page_search_id);
      },
      [&](Reload&&) { return reload(section, env) + load_missing_options(section, env); },
      [&](filters::Message&& inner) { return update_panel(section, std::move(inner), env); },
      [&](product_share::Message&& inner) { return update_share(section, std::move(inner), env); },
      [&](detail::Message&& inner) -> Outcome {
        if (!section.detail) return {};
        return detail::update(*section.detail, std::move(inner), env);
      },
      [&](CloseAll&&) {
        // Unlike CloseDetail this leaves the saved code in place, so the focus returns to that
        // product at the next on_navigate.
        close_detail(section);
        section.panel.reset();
        section.legend_open = false;
        return Outcome{};
      },
      [&](CloseDialog&&) {
        // Closes only the zoomed picture; the product's page stays open.
        if (section.detail) section.detail->zoomed = false;
        return Outcome{};
      });
}

}  // namespace zr_desktop::screens::products
