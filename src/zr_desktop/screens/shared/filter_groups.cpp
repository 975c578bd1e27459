/*
 * Converts dates between ISO text and the form a person types, and builds the fields and option
 * groups of filter sheets. The groups keep no choice of their own: the caller passes what is
 * chosen, and a press only calls back.
 */
#include "zr_desktop/screens/shared/filter_groups.h"

#include "zr_base/text.h"
#include "zr_desktop/screens/shared/page.h"

namespace zr_desktop::filter_groups {

namespace dates = zr_core::dates;

// Missing and unreadable dates both give an empty field.
std::string date_text(const std::optional<std::string>& iso, zr_core::Language language) {
  const auto date = iso ? zr_base::clock::parse_date(*iso) : std::nullopt;
  return date ? dates::format_date(*date, language) : "";
}

std::optional<std::string> typed_date(std::string_view typed, zr_core::Language language) {
  const auto date = dates::parse_typed_date(typed, language);
  return date ? std::optional(dates::date_iso(*date)) : std::nullopt;
}

Element captioned_field(const std::string& caption, Text placeholder, Text value, Typed typed) {
  return column({muted(caption, 12), text_field(placeholder, value).label(caption).on_input(std::move(typed))})
      .spacing(4)
      .width(fill);
}

Element date_field(const ViewContext& ctx, const std::string& caption, Text value, Typed typed) {
  // Shown as the placeholder. A day of 31 cannot be taken for a month, so the order of the
  // language is plain.
  constexpr auto example = std::chrono::year{2026} / 1 / 31;
  return captioned_field(caption, dates::format_date(example, ctx.language()), value, std::move(typed));
}

Element branches(const ViewContext& ctx, Text title, const std::vector<zr_core::Branch>& chosen,
                 const std::function<void(zr_core::Branch)>& toggle) {
  // With a single branch there is nothing to choose.
  if (!ctx.account || ctx.account->branches.size() < 2) return {};
  Elements options;
  // Each option holds its own copy of `toggle` bound to its branch, so it does not depend on the
  // reference passed in.
  for (const auto branch : ctx.account->branches)
    options.push_back(
        segment(zr_base::enum_name(branch), std::ranges::count(chosen, branch) > 0, std::bind_front(toggle, branch)));
  return filter_group(title, std::move(options));
}

Element sellers(const ViewContext& ctx, Text chosen, const std::function<void(std::string)>& choose) {
  if (!ctx.account || ctx.account->team.empty()) return {};
  // `scope` is both compared with the choice and handed to `choose`, so the two cannot drift
  // apart.
  const auto option = [&](Text label, const std::string& scope) {
    return segment(label, scope == chosen, std::bind_front(choose, scope));
  };
  Elements options{option(ctx.t("orders.subRep.filterAll"), "all"), option(ctx.t("orders.subRep.filterMine"), "mine"),
                   option(ctx.t("orders.subRep.filterTeam"), "team")};
  // The prefix keeps a member's id apart from the fixed scopes: id "7" becomes "sub:7".
  for (const auto& member : ctx.account->team)
    options.push_back(option(member.code + " · " + zr_base::text::isolated(member.name), "sub:" + member.id));
  return filter_group(ctx.t("orders.subRep.filterTitle"), std::move(options));
}

}  // namespace zr_desktop::filter_groups
