#pragma once

#include <span>

#include "zr_desktop/screens/shared/customers/filters.h"
#include "zr_desktop/screens/shared/customers/places.h"

/// The searched, filtered and paged customers behind both the customers list and the customer picker.
namespace zr_desktop::screens::customers::finder {

inline constexpr auto scroll_id = "customers-list";

struct Finder {
  bool sellable_only = false;
  Search search;
  zr_api::CustomersFilter filter;
  std::optional<filters::Draft> draft;
  places::PlacesPicker places;
  PagedList<zr_api::CustomerPage> list;
  /// As the first page told.
  std::vector<zr_api::SearchMatch> matched_by;

  /// By the search or a filter; the sort does not count.
  bool is_narrowed() const;
};

struct PageLoaded : Reply<zr_api::CustomerPage> {};
struct LoadMore {};
struct OpenFilters {};
struct ClearAll {};

using Message = std::variant<SearchTyped, SearchSettled, PageLoaded, LoadMore, OpenFilters, filters::Message,
                             CountLoaded, places::Message, ClearAll>;
using Outcome = OutcomeOf<Message>;

/// Loads what is missing or stale.
Outcome open(Finder& finder, const Env& env);
Outcome reload(Finder& finder, const Env& env);
Outcome load_more(Finder& finder, const Env& env);
Outcome update(Finder& finder, Message message, const Env& env);
/// The filter sheet and the places dialog.
void close_layers(Finder& finder);

/// `open` is what a press of a found row does, which Enter does when the search found one.
Element search_box(const Finder& finder, const ViewContext& ctx, const Send<Message>& send,
                   const std::function<zr_gui::Action(std::size_t)>& open = {});
/// The city, state, sort and filters pills.
Element controls(const Finder& finder, const ViewContext& ctx, const Send<Message>& send);
/// The filter sheet, the places dialog or nothing.
Element overlay(const Finder& finder, const ViewContext& ctx, const Send<Message>& send);

}  // namespace zr_desktop::screens::customers::finder
