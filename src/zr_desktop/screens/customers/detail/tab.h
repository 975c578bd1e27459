#pragma once

#include "zr_desktop/screens/shared/page.h"

/// What the bills and the purchases tabs show alike.
namespace zr_desktop::screens::customers::detail {

/// In place of rows that have not come.
Element waiting_or_failed(const ViewContext& ctx, std::optional<ApiErrorClass> error, Action retry);
/// Over rows that a refresh could not bring again: they are those of the latest answer.
Element not_refreshed(const ViewContext& ctx, Text told, Action retry);
/// The texts are those under `keys`. With `clear_all`, it is the search or a filter that leaves nothing.
Element no_rows(const Translations& t, Text keys, Action clear_all);
/// A row in a narrow window: a title over a line, and a value over its badges. It has no look yet.
Element compact_row(Text title, Text line, double value, Element badges);

}  // namespace zr_desktop::screens::customers::detail
