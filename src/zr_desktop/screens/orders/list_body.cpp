/*
 * Draws the body of the order list: the rows of the selected tab or the saved drafts. rows_body
 * chooses by the room at hand between a table and a list of cards, and RowBuilder makes either
 * kind of row from the same OrderRow, on demand. The footer tells how far the loading has come, or
 * why it failed. Nothing is changed here: scrolling, exports, retries and deletions leave as
 * messages through send, and the ways to other pages go through Exits.
 */
#include "zr_desktop/screens/orders/list_body.h"

#include <fmt/format.h>
#include <array>

#include "zr_base/clock.h"
#include "zr_base/text.h"
#include "zr_core/format.h"
#include "zr_core/order_money.h"
#include "zr_desktop/screens/shared/customers/texts.h"
#include "zr_desktop/screens/shared/orders/rows.h"
#include "zr_desktop/screens/shared/orders/texts.h"

namespace zr_desktop::screens::orders::list {
namespace {

using zr_api::OrderRow;

// windowed is given this height for its lines and table_row sets it on each row; the two must
// agree, or rows would be placed wrongly.
constexpr float table_row_height = 64;
constexpr float table_header_height = 47;
/// In less room the names and the badges would be cut.
constexpr float narrowest_table = 940;
// Used between the cards of both bodies and in least_rows_room, so a change here moves all three.
constexpr float card_gap = 10;

// A phone's card is taller because its total, badge and further text stand under the name instead
// of beside it.
float card_height(const ViewContext& ctx) { return ctx.width_class == WidthClass::Phone ? 108 : 86; }

struct ListColumn {
  const char* label_key;
  Length width;
  Align align = Align::Start;
};

// Of what the others leave the customer's name takes five shares and the status three; the status is never narrower
// than its longest badge, "Saved on this computer", which its share cut short in the narrower tables.
constexpr std::array<ListColumn, 6> columns{{{"orders.columns.customer", fill},
                                             {"orders.columns.number", 120},
                                             {"orders.columns.total", 150},
                                             {"orders.columns.created", 130},
                                             {"orders.columns.status", 0},
                                             {"orders.columns.actions", 128, Align::End}}};
// The status's place in columns, to be changed along with their order. Its width of 0 there adds
// nothing to the fixed sum and is replaced by status_width.
constexpr std::size_t status_column = 4;
constexpr float line_end_padding = 20;
constexpr float least_status_width = 196;

// The fixed widths and the end padding make 20 + 120 + 150 + 130 + 128 = 548. A content width of
// 1268 leaves 720, of which three eighths are 270; a width of 940 leaves 392, whose share of 147
// is raised to 196.
float status_width(const ViewContext& ctx) {
  float fixed = line_end_padding;
  for (const auto& column : columns)
    if (column.width.kind == Length::Kind::Fixed) fixed += column.width.value;
  return std::max(least_status_width, std::round((ctx.content_width - fixed) * 3 / 8));
}

// The header and the rows both go through here, which keeps their columns in line. cells needs one
// entry for each of the columns, in the same order, as it is read by their index.
Element table_line(const Elements& cells, Role cell_role, const ViewContext& ctx) {
  Element line = row().center_y().padding({.right = line_end_padding}).role(Role::TableRow);
  for (std::size_t index = 0; index < columns.size(); ++index)
    line.push(container(cells[index])
                  .width(index == status_column ? Length(status_width(ctx)) : columns[index].width)
                  .align_x(columns[index].align)
                  .padding({.left = 20})
                  .role(cell_role));
  return line;
}

Element table_header(const ViewContext& ctx) {
  Elements labels;
  for (const auto& column : columns)
    labels.push_back(muted(zr_base::text::to_upper(ctx.t(column.label_key)), 12).medium().one_line());
  return table_line(labels, Role::ColumnHeader, ctx).height(table_header_height);
}

/// Builds the rows as they come into sight.
struct RowBuilder {
  // Held by reference, so the list has to outlive the lines that are still to be built from it.
  const OrderList& list;
  ViewContext ctx;
  Send<Message> send;
  std::function<void(OrderSource)> open_order;

  Element export_button(const OrderRow& order, const exports::Start& start) const {
    // An order that the office has not numbered yet is told apart by its customer and the moment it was made.
    const auto& number = order.sankhya_order_number;
    // The number may be missing or an empty text; both lead to the label without a number. The
    // format's name is part of the key, so a new format needs both texts.
    const std::string label =
        number && !number->empty()
            ? ctx.t(fmt::format("orders.export.{}Label", zr_base::enum_name(start.format)), {{"number", *number}})
            : ctx.t(fmt::format("orders.export.{}LabelUnnumbered", zr_base::enum_name(start.format)),
                    {{"customer", rows::customer_text(order, ctx.t)},
                     {"date", local_date_time(order.created_at, ctx.language())}});
    // The label serves as the tooltip too, as the button shows only an icon. While an export is
    // running, no export button in the list has an action, not just the one pressed.
    return icon_button(ButtonVariant::Ghost, exports::button_icon(list.exporting, start), 16)
        .label(label)
        .tooltip(tip(label), Side::Bottom)
        .on_press(when(!list.exporting.running, send(start)));
  }

  Element export_buttons(const OrderRow& order) const {
    // A key that gives no source names no order to export, so the row goes without buttons; id_of
    // and open make the same test.
    const auto source = rows::source_of(order.key);
    if (!source) return {};
    Element buttons = row().spacing(4);
    for (const auto format : exports::formats) buttons.push(export_button(order, {*source, format}));
    return buttons;
  }

  static std::string id_of(const OrderRow& order) {
    const auto source = rows::source_of(order.key);
    return source ? row_id(*source) : std::string();
  }

  Action open(const OrderRow& order) const {
    const auto source = rows::source_of(order.key);
    // The source is read without a test inside the action, which is sound only because when
    // withholds the action if there is none. Both captures are copies, so the action doesn't
    // depend on this builder.
    return when(source.has_value(), [source, open = open_order] { open(*source); });
  }

  Element badges(const OrderRow& order, Align align) const {
    return rows::row_badges(ctx, order, list.tab == zr_api::RowsTab::Imported, align);
  }

  Element table_row(const OrderRow& order) const {
    // The cells follow the order of columns, and the badges must be the fifth to get the status's
    // width.
    return table_line({text(rows::customer_text(order, ctx.t)).medium().lines(2),
                       muted(order.sankhya_order_number.value_or(ctx.t("common.dash"))).one_line(),
                       rows::total_text(order.total), muted(local_date(order.created_at, ctx.language())).one_line(),
                       badges(order, Align::Start), export_buttons(order)},
                      Role::Cell, ctx)
        .height(table_row_height)
        .style(style::row_button(color::subtle, color::hover))
        .id(id_of(order))
        .on_press(open(order));
  }

  Element card_row(const OrderRow& order) const {
    const Element name = text(rows::customer_text(order, ctx.t)).size(16).medium().one_line();
    const Element date = muted(rows::date_and_number(order, ctx.t)).one_line();
    Element total = rows::total_text(order.total);
    Element names = column({name, date}).spacing(2).width(fill);
    // The spacing and padding set here hold for wider windows; the phone's branch sets its own
    // over them.
    Element line = row().spacing(12).padding(0, 16);
    if (ctx.width_class == WidthClass::Phone) {
      // Three columns would leave no room for the name. The line of the sub-representative runs under the total and
      // the badge, where it has the card's whole width.
      const bool imported = list.tab == zr_api::RowsTab::Imported;
      // All the text goes into one column: name, date and number, total with badge, and last the
      // further text.
      line.push(names.push(row({total.padding(3, 0), rows::status_badge(ctx, order)}).spacing(8))
                    .push(rows::meta_text(ctx, order, imported)))
          .spacing(0)
          .padding({0, 4, 0, 16});
    } else {
      line.push(names).push(column({total, badges(order, Align::End)}).spacing(4).align_x(Align::End));
    }
    return line.push(export_buttons(order))
        .center_y()
        .height(card_height(ctx))
        .style(style::list_row_button())
        .role(Role::ListItem)
        .id(id_of(order))
        .on_press(open(order));
  }
};

Element footer(const OrderList& list, const ViewContext& ctx, const Send<Message>& send) {
  const auto& rows = list.rows;
  const auto line = [](Text words) { return muted(words, 12).width(fill).center_x().padding(16, 0); };
  const auto whole = [&](std::size_t count) {
    return zr_core::format::format_number(static_cast<double>(count), ctx.language(), 0, 0);
  };
  // The orders on this computer stand above; the office's failed, and can be asked for again.
  if (rows.size() == 0 && rows.error)
    return column({line(failure_text(ctx.t, *rows.error)),
                   button(ButtonVariant::Outline, ctx.t("globalError.retry"), Icon::Refresh, ButtonSize::Compact)
                       .on_press(send(Reload{}))})
        .spacing(4)
        .center_x()
        .width(fill);
  // With all rows loaded and nothing on its way there is nothing left to tell.
  if (!rows.has_more && !rows.loading()) return {};
  // Both counts are the server's: 50 rows loaded of 120 read as 50 and 120, even with 3 queued
  // orders above them.
  return line(ctx.t("products.showing", {{"shown", whole(rows.size())}, {"total", whole(rows.total())}}));
}

std::string draft_title(const zr_api::Draft& draft) {
  // A draft can be saved before a customer is chosen; its title is then empty.
  return draft.customer ? customers::display_name(*draft.customer) : "";
}

Element draft_card(const zr_api::Draft& draft, const ViewContext& ctx, const Send<Message>& send, const Exits& exits) {
  const std::string items = ctx.t.plural("orders.draftItems", std::ssize(draft.lines));
  // A moment that can't be parsed is left empty instead of being formatted.
  const std::string saved =
      zr_base::clock::parse_timestamp(draft.updated_at) ? local_date_time(draft.updated_at, ctx.language()) : "";
  const std::string delete_label = ctx.t("orders.deleteDraft");
  // A phone has room for the icon alone, so the words are kept as its label.
  Element remove = ctx.width_class == WidthClass::Phone
                       ? icon_button(ButtonVariant::Ghost, Icon::Trash, 16).label(delete_label)
                       : button(ButtonVariant::Ghost, delete_label, Icon::Trash, ButtonSize::Compact);
  Element about =
      column({text(draft_title(draft)).size(16).medium(), muted(zr_base::text::join({items, saved}, middle_dot))})
          .spacing(2)
          .width(fill);
  // A draft that doesn't say whether it may be at the server is treated as one that isn't.
  if (draft.may_be_at_server.value_or(false))
    about.push(
        row({icon(Icon::Warning, 14, color::warning), muted(ctx.t("orders.mayBeAtOffice"))}).spacing(4).center_y());
  // The total is worked out anew from the draft's lines. The action that opens the draft keeps its
  // own copies of the id and the callback, so it doesn't depend on the draft it was drawn from.
  return row({std::move(about),
              rows::total_text(zr_core::order_money::reais(zr_core::order_money::totals(draft.lines).total)),
              remove.on_press(send(DeleteDraft{draft.id}))})
      .spacing(12)
      .center_y()
      .padding(12, 16)
      .style(style::list_row_button())
      .on_press([open = exits.open_draft, id = draft.id] { open(id); });
}

}  // namespace

// The height for three rows. The table needs 47 + 1 + 3 * 64 = 240; the cards need 3 * (86 + 10) =
// 288, or 3 * (108 + 10) = 354 on a phone. The choice between the two must follow the same limit
// as in rows_body.
float least_rows_room(const ViewContext& ctx) {
  constexpr float rows = 3;
  return ctx.content_width >= narrowest_table ? table_header_height + 1 + rows * table_row_height
                                              : rows * (card_height(ctx) + card_gap);
}

Element rows_body(const OrderList& list, const ViewContext& ctx, const Send<Message>& send, const Exits& exits,
                  bool scrolls) {
  const bool table = ctx.content_width >= narrowest_table;
  // build captures nothing, so all that it needs for a row travels in this struct.
  struct Rows {
    RowBuilder builder;
    bool table;
  };
  const auto build = [](const Rows& rows, std::size_t index) {
    // The index runs over the queued rows first and then the server's, as OrderList::row resolves
    // it.
    const OrderRow& order = rows.builder.list.row(index);
    return rows.table ? rows.builder.table_row(order) : rows.builder.card_row(order);
  };
  // Only loaded rows can be built, but the count that is announced covers those still to come: 3
  // queued orders with 50 loaded of 120 give 53 lines and a count of 123. The range in sight goes
  // out as RowsShown, which is what makes update load the next page.
  const Element lines = windowed(list.row_count(), table ? table_row_height : card_height(ctx),
                                 {Rows{RowBuilder{list, ctx, send, exits.open_order}, table}, build})
                            .spacing(table ? 0 : card_gap)
                            .on_visible(send.with<RowsShown>())
                            .counted(list.queued.size() + list.rows.total())
                            .role(table ? Role::None : Role::List)
                            .label(table ? std::string() : ctx.t("orders.title"));
  Element shown = column({lines, footer(list, ctx, send)}).padding({.bottom = 16});
  // The scroll area carries scroll_id, the target that reload_rows scrolls to; without scrolls the
  // body has no area of its own.
  if (scrolls) shown = scroll(with_toast_room(shown)).height(fill).id(scroll_id).keep_offset();
  // The header stays outside the scroll area, so it remains in place above the moving rows. The
  // table's role sits on this outer column, which is why the lines have none of their own.
  return table ? column({table_header(ctx), rule(color::border), shown}).look(style::top_card).role(Role::Table)
               : shown;
}

Element drafts_body(const OrderList& list, const ViewContext& ctx, const Send<Message>& send, const Exits& exits) {
  if (list.drafts.empty())
    return card(empty_state(ctx.t("orders.draftsEmptyTitle"), ctx.t("orders.draftsEmptyDescription")));
  Element cards = column().spacing(card_gap);
  // Unlike the rows, the drafts are all built at once, in the order in which they were read.
  for (const auto& draft : list.drafts) cards.push(draft_card(draft, ctx, send, exits));
  return cards;
}

}  // namespace zr_desktop::screens::orders::list
