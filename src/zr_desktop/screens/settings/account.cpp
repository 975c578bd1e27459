/*
 * Draws the account page: a card with name, e-mail and role, then the sections of the profile,
 * then the contact block. The card can be drawn from the signed-in user alone, so it is there
 * before the server has answered, while the sections need `ctx.account`. `display_name` also
 * serves the settings list, so a user without a name is called the same in both places.
 */
#include "zr_base/text.h"

#include <fmt/format.h>
#include "zr_desktop/screens/settings/settings.h"
#include "zr_desktop/screens/shared/contact.h"
#include "zr_desktop/screens/shared/page.h"

namespace zr_desktop::screens::settings {
namespace {

Element header(const ViewContext& ctx) {
  const auto* account = ctx.account;
  const std::string name = account ? account->user.name : display_name(ctx.user);
  // Either source is enough, as the profile may not be there yet. A sub rep gets the key
  // "roles.sub_rep" whatever `user.role` holds; for others the name of the role completes the key.
  const bool is_sub_rep = ctx.user.sub_rep_id || (account && account->sub_rep);
  const Element role = text(ctx.t(fmt::format("roles.{}", is_sub_rep ? "sub_rep" : zr_base::enum_name(ctx.user.role))))
                           .size(12)
                           .medium()
                           .padding(2, 10)
                           .look(style::chip(color::on_muted, color::muted));
  return row({avatar(name, true),
              column({heading(name, 20), muted(account ? account->user.email : ctx.user.email), space(0, 6), role})
                  .spacing(2)
                  .width(fill)})
      .spacing(20)
      .center_y()
      .padding(24, 20)
      .look(style::card);
}

Element profile_sections(const zr_api::AccountProfile& account, const ViewContext& ctx) {
  const auto words = [&](Text key) { return ctx.t(fmt::format("settings.account.{}", key)); };
  // A missing value becomes an empty one and its row is still handed on, so how it looks is up to
  // `key_value_section`.
  const auto line = [&](Text key, const OptionalText& value) { return DetailRow{words(key), value.value_or("")}; };
  Element sections = column().spacing(16).width(fill);
  const auto add = [&](Text key, const std::vector<DetailRow>& lines) {
    sections.push(key_value_section(words(key), lines, ctx.width_class != WidthClass::Phone));
  };

  const auto& rep = account.rep;
  // `rep` changes its meaning here. Beside a `sub_rep` it is the main representative, shown with
  // code and name only; without one it is the user's own record, shown with e-mail, manager and
  // region too.
  if (account.sub_rep) {
    add("subRep", {line("subRepCode", account.sub_rep->code), line("repName", account.sub_rep->name)});
    if (rep) add("mainRep", {line("code", std::to_string(rep->code)), line("repName", rep->name)});
  } else if (rep) {
    add("representative", {line("code", std::to_string(rep->code)), line("repName", rep->name),
                           line("email", rep->email), line("manager", rep->manager), line("region", rep->region)});
  }
  std::vector<DetailRow> team;
  for (const auto& member : account.team) team.push_back({member.code, member.name});
  add("team", team);
  if (const auto& company = account.company) {
    // As the office keeps it: it is the firm's own record, read beside its papers.
    add("company",
        {line("legalName", company->name), line("tradeName", company->trade_name), line("taxId", company->tax_id),
         line("stateRegistration", company->state_registration), line("phone", company->phone),
         line("email", company->email), line("address", company->address), line("city", company->city)});
  }
  // Only the SalesRep role is told that its representative is missing; another role without one
  // gets no note.
  if (!rep && ctx.user.role == zr_api::Role::SalesRep) sections.push(muted(words("noRep")));
  return sections;
}

}  // namespace

std::string display_name(const zr_api::AuthUser& user) {
  // A name of nothing but spaces counts as none: "  " gives the e-mail, and " Ana " gives "Ana".
  const auto name = zr_base::text::trim(user.name);
  return name.empty() ? user.email : std::string(name);
}

Element account_view(const ViewContext& ctx, const Send<Message>& send) {
  // The profile is tested first, so a failed try never hides data that is held. Without a profile,
  // the failure decides between the note and the empty panel that keeps the place while waiting.
  const Element body = ctx.account               ? profile_sections(*ctx.account, ctx)
                       : ctx.account_unavailable ? muted(ctx.t("settings.account.unavailable"))
                                                 : panel(fill, 192);
  // The contact block follows in all three cases, so the way to ask for a change is there even
  // when the profile is not.
  const Element footer = contact_block(ctx.t, ctx.t("settings.account.changeHint"), send.to<ask::OpenLink>());
  return column({header(ctx), body, Element(footer).padding(8, 0)}).spacing(16);
}

}  // namespace zr_desktop::screens::settings
