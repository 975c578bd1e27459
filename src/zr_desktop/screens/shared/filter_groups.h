#pragma once

#include "zr_desktop/screens/screen.h"

/// What the filter sheets of orders and of reports have in common.
namespace zr_desktop::filter_groups {

using Typed = std::function<void(std::string)>;

/// An ISO date as its field shows it; empty when it is none.
std::string date_text(const std::optional<std::string>& iso, zr_core::Language language);
/// The ISO date that a field's text means, if any.
std::optional<std::string> typed_date(std::string_view typed, zr_core::Language language);

Element captioned_field(const std::string& caption, std::string_view placeholder, std::string_view value, Typed typed);
Element date_field(const ViewContext& ctx, const std::string& caption, std::string_view value, Typed typed);

/// Nothing unless the account has several branches.
Element branches(const ViewContext& ctx, std::string_view title, const std::vector<zr_core::Branch>& chosen,
                 const std::function<void(zr_core::Branch)>& toggle);
/// Nothing unless the account has a team.
Element sellers(const ViewContext& ctx, std::string_view chosen, const std::function<void(std::string)>& choose);

}  // namespace zr_desktop::filter_groups
