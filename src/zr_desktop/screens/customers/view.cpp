/*
 * Builds the customers section's elements from its state and changes nothing itself. An open form
 * takes the whole place, then an open detail, then the list. The list page stacks the header, the
 * proposals in progress, the search toolbar and the content, and the finder's overlay or the
 * legend lies on top. The form, the detail and the finder each get a sender for their own message
 * type, so what the user does comes back as one of the section's messages.
 */
#include "zr_desktop/screens/customers/view.h"

#include "zr_base/text.h"
#include "zr_core/document.h"
#include "zr_core/format.h"
#include "zr_desktop/screens/customer_form/customer_form.h"
#include "zr_desktop/screens/customers/detail/view.h"
#include "zr_desktop/screens/customers/table.h"
#include "zr_desktop/screens/shared/customers/legends.h"
#include "zr_desktop/screens/shared/customers/texts.h"
#include "zr_desktop/screens/shared/toolbar.h"

namespace zr_desktop::screens::customers {
namespace {

using zr_api::Customer;
using zr_core::document::format_tax_id;

// The height windowed() is told for a narrow row and the height compact_row gives itself. The two
// have to agree, or the list's idea of where a row lies drifts from what is drawn.
constexpr float card_height = 72;
// Shared by the table's header and by each wide row. table_row lists its cells in this same order,
// so adding or moving a column here means doing the same there.
constexpr table::Column columns[] = {{"customers.columns.company", portion(5)},
                                     {"customers.columns.taxId", 200},
                                     {"customers.columns.type", 90},
                                     {"customers.columns.email", portion(3)},
                                     {"customers.columns.code", 120}};

// The cast to double keeps whole numbers exact up to 2^53.
std::string grouped(std::size_t count, const Translations& t) {
  return zr_core::format::format_number(static_cast<double>(count), t.language(), 0, 0);
}

// The count line says how many customers the list has in total, not how many are loaded, and adds
// what they were matched by when the finder knows it.
Element header(const finder::Finder& finder, const ViewContext& ctx, const Send<Message>& send) {
  const auto total = static_cast<std::int64_t>(finder.list.total());
  const auto by = searched_by_text(ctx.t, finder.matched_by);
  // Counted by this computer's store, the list holds only the active customers: the office's counts them all.
  const bool active_only = finder.list.page && finder.list.page->active_only;
  // Two choices make four keys: the base is picked here, and "By" is added when there is a
  // matched_by text. Active customers found that way use "customers.countActiveBy". All four need
  // a translation. Without a page the plain key is used.
  const std::string key = active_only ? "customers.countActive" : "customers.count";
  const std::string count = by ? ctx.t.plural(key + "By", total, {{"by", *by}}) : ctx.t.plural(key, total);
  return page_header(ctx, ctx.t("customers.title"), count,
                     {legend_button(ctx.t, send(ShowLegend{true})),
                      button(ButtonVariant::Strong, ctx.t("customerForm.newCustomer"), Icon::Plus, ButtonSize::Compact)
                          .on_press(send(NewCustomer{}))});
}

// A refused proposal shows the reason in place of its tax id. If no reason text can be made, or
// the proposal is not refused, the tax id stands there.
Element proposal_row(const zr_api::Proposal& proposal, const Translations& t) {
  const bool refused = proposal.status == "refused";
  const auto refusal = refused ? proposal_refusal_text(t, proposal) : std::nullopt;
  const std::string name =
      zr_base::text::isolated(proposal.company_name) + (proposal.seller ? " · " + proposal.seller->code : "");
  // Only two statuses have a tone of their own; the others fall to Neutral. The tag's text is
  // looked up by the raw status, so a new status needs a text under "customerProposals.status."
  // even if its tone is right.
  const TagTone tone = refused                              ? TagTone::Danger
                       : proposal.status == "awaiting_send" ? TagTone::Outline
                                                            : TagTone::Neutral;
  return row({column({text(name).size(16).medium(), muted(refusal.value_or(format_tax_id(proposal.tax_id)))})
                  .spacing(2)
                  .width(fill),
              tag(tone, t("customerProposals.status." + proposal.status))})
      .spacing(12)
      .center_y()
      .padding(12, 0);
}

/// Only while nothing narrows the list: what is in progress is not what was searched for.
Element proposals_card(const CustomersSection& section, const Translations& t) {
  // Also empty while the proposals have not been loaded, so the list below does not wait for them.
  if (!section.proposals.value || section.finder.is_narrowed()) return {};
  Elements rows;
  for (const auto& proposal : *section.proposals.value) {
    // Skipped before the divider is added, so a created proposal leaves no trace. Testing rows
    // instead of a position puts dividers only between shown rows: created, refused, created gives
    // one row and no divider.
    if (proposal.status == "created") continue;
    if (!rows.empty()) rows.push_back(rule(color::border));
    rows.push_back(proposal_row(proposal, t));
  }
  // With nothing but created proposals the card goes too, heading included.
  if (rows.empty()) return {};
  return card(column({heading(t("customerProposals.title")), column(std::move(rows))}).spacing(4))
      .padding({16, 20, 4, 20});
}

// One cell for each entry of columns, in that order. A customer without an email gets a dash so
// that the cells after it stay under their titles.
Element table_row(const Customer& customer, const Translations& t, Action open) {
  return table::pressable_line(
      columns,
      {row({text(display_name(customer)).medium().one_line(), legend_badges(customer, t)}).spacing(8).center_y(),
       muted(format_tax_id(customer.tax_id)).one_line(), muted(customer.type).one_line(),
       muted(customer.email.value_or("—")).one_line(), code_tag(customer)},
      std::move(open));
}

// Takes the same parameters as table_row, because rows() picks one of the two through a single
// expression. Its ListItem role belongs with the List role that rows() sets only in the narrow
// layout.
Element compact_row(const Customer& customer, const Translations& t, Action open) {
  // Two lines, as a product's name has: at a phone's width the badges leave a name about twenty letters.
  const Element names = column(
      {text(display_name(customer)).size(16).medium().lines(2), muted(format_tax_id(customer.tax_id)).one_line()});
  // The spacing and width are set on a copy, since names is const.
  return row({Element(names).spacing(2).width(fill), legend_badges(customer, t), code_tag(customer)})
      .spacing(8)
      .center_y()
      .height(card_height)
      .padding(0, 16)
      .style(style::list_row_button())
      .role(Role::ListItem)
      .on_press(std::move(open));
}

// Tells how many rows are loaded out of the total. It is gone once everything is loaded and no
// request is running.
Element footer(const PagedList<zr_api::CustomerPage>& list, const Translations& t) {
  if (!list.has_more && !list.loading()) return {};
  return muted(t("products.showing", {{"shown", grouped(list.size(), t)}, {"total", grouped(list.total(), t)}}), 12)
      .width(fill)
      .center_x()
      .padding(16, 0);
}

// The one flag wide settles the row builder, the row height, the spacing, the role and the label
// together. A change to one layout should be checked against all of these.
Element rows(const PagedList<zr_api::CustomerPage>& list, const ViewContext& ctx, const Send<Message>& send) {
  const bool wide = table::fits(ctx);
  struct Shown {
    ViewContext ctx;
    bool wide;
    Send<Message> send;
  };
  // Captures nothing: the list and a Shown are handed to windowed() beside it and come back as
  // parameters. Whatever else a row comes to need has to be added to Shown.
  const auto build_row = [](const PagedList<zr_api::CustomerPage>& list, const Shown& shown, std::size_t index) {
    const auto code = list[index].sankhya_customer_code;
    // The id is made from the customer's code, not from the index, so it stays with the customer
    // when the rows around it change.
    return (shown.wide ? table_row : compact_row)(list[index], shown.ctx.t, shown.send(OpenCustomer{code}))
        .id(row_id(code));
  };
  // size() is the number of rows held and total() the full count: with 50 loaded of 400, 50 can be
  // built while 400 is announced. on_visible reports back as RowsShown.
  const Element built =
      windowed(list.size(), wide ? table::row_height : card_height, {list, Shown{ctx, wide, send}, build_row})
          .spacing(wide ? 0 : 10)
          .on_visible(send.with<RowsShown>())
          .counted(list.total())
          .role(wide ? Role::None : Role::List)
          .label(wide ? std::string() : ctx.t("customers.title"));
  // The wide rows go inside the table with its header, which is why they carry no role or label of
  // their own above.
  return column({wide ? table::whole(columns, ctx.t, {built}) : built, footer(list, ctx.t)});
}

// The button to clear the filters is placed only when something narrows the list. Otherwise the
// text says that there are no customers at all, and clearing would change nothing.
Element nothing_found(const finder::Finder& finder, const Translations& t, const Send<Message>& send) {
  const bool narrowed = finder.is_narrowed();
  const Element clear = button(ButtonVariant::Outline, t("customers.filters.clearAll"), {}, ButtonSize::Compact)
                            .on_press(send(finder::Message{finder::ClearAll{}}));
  return card(column({muted(t(narrowed ? "customers.filters.empty" : "customers.empty")).center_x(),
                      narrowed ? clear : Element{}})
                  .spacing(12)
                  .center_x()
                  .width(fill)
                  .padding(32, 0));
}

Element content(const finder::Finder& finder, const ViewContext& ctx, const Send<Message>& send) {
  // Rows come before the error on purpose: if a later load fails, the customers already loaded
  // stay on screen instead of giving way to the failure card.
  if (finder.list.size() > 0) return rows(finder.list, ctx, send);
  if (finder.list.error) return card(failed_state(ctx, *finder.list.error, send(Retry{})));
  // A page without rows is an answer, so it gets the empty text. No page at all means that no
  // answer has come yet.
  return finder.list.page ? nothing_found(finder, ctx.t, send) : loading_rows(8, 56, 8);
}

Element list_page(const CustomersSection& section, const ViewContext& ctx, const Send<Message>& send) {
  const finder::Finder& finder = section.finder;
  const auto to_finder = send.to<finder::Message>();
  // Turns a position among the loaded rows into that customer's code. The position is not checked,
  // so it must be below the list's size.
  const auto open = [&](std::size_t index) { return send(OpenCustomer{finder.list[index].sankhya_customer_code}); };
  const Element bar = toolbar(finder::search_box(finder, ctx, to_finder, open),
                              finder::controls(finder, ctx, to_finder), ctx.width_class < WidthClass::Wide);
  // The finder's overlay goes first. The legend is shown only when the finder has none, even if
  // legend_open is set, so the two never cover each other.
  Element layer = finder::overlay(finder, ctx, to_finder);
  if (!layer && section.legend_open)
    layer = legend_dialog(ctx, "legends.customersTitle", customers_legend(ctx.t), send(ShowLegend{false}));
  const Element page =
      column({header(finder, ctx, send), proposals_card(section, ctx.t), bar, content(finder, ctx, send)}).spacing(16);
  // The scrolling page and the titled page get the same scroll id and have to keep sharing it.
  return titled_page(scrolling_page(ctx, finder::scroll_id, page).keep_offset(), finder::scroll_id,
                     ctx.t("customers.title"))
      .overlay(layer);
}

}  // namespace

// If both a form and a detail are set, the form hides the detail, which shows again once the form
// is gone.
Element view(const CustomersSection& section, const ViewContext& ctx, Send<Message> send) {
  if (section.form) return customer_form::view(*section.form, ctx, send.to<customer_form::Message>());
  if (section.detail) return detail::view(*section.detail, ctx, send.to<detail::Message>());
  return list_page(section, ctx, send);
}

}  // namespace zr_desktop::screens::customers
