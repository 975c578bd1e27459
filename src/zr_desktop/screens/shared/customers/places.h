#pragma once

#include "zr_api/types/customers.h"
#include "zr_desktop/screens/screen.h"

/// The city, state and sort pills and the dialog behind the first two. Every choice changes the applied filter at once.
namespace zr_desktop::screens::customers::places {

enum class Mode { City, State, Closed };

struct Entry {
  /// As it goes into the filter.
  std::string key;
  std::string state;
  std::string label;
  std::string search_key;
  std::uint32_t count;
};

/// Each in the order shown.
struct Entries {
  std::vector<Entry> states;
  std::vector<Entry> cities;
};

struct PlacesPicker {
  Mode mode = Mode::Closed;
  std::string search;
  Loadable<Entries> entries;
};

struct Loaded : Reply<Entries> {};
struct Open {
  Mode mode;
};
struct Typed {
  std::string text;
};
struct Toggle {
  std::string key;
};
struct Clear {};
struct Sort {
  zr_api::CustomerSort sort;
};

using Message = std::variant<Loaded, Open, Typed, Toggle, Clear, Sort>;

enum class Next { Nothing, Reload, SignOut };

/// No work while the places are fresh or on their way.
Task<Message> load(PlacesPicker& picker, bool sellable_only, const Env& env);
Next update(PlacesPicker& picker, Message message, zr_api::CustomersFilter& filter);

zr_gui::Elements pills(const zr_api::CustomersFilter& filter, const ViewContext& ctx, const Send<Message>& send);
/// Nothing while closed.
Element view(const PlacesPicker& picker, const zr_api::CustomersFilter& filter, const ViewContext& ctx,
             const Send<Message>& send);

}  // namespace zr_desktop::screens::customers::places
