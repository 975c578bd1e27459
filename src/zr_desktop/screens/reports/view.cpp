/*
 * Builds the reports page from the section's state and answers presses with messages; nothing here
 * changes that state. The page is a column of header, controls, an optional freight note, the
 * table or what stands in for it, and a footer that offers more rows. Header, body and footer read
 * the same `screen.table`, so they change together when a load finishes. The filters' button and
 * sheet speak their own message type, which `send.to` carries into this screen's messages.
 */
#include "zr_desktop/screens/reports/view.h"

#include "zr_desktop/screens/reports/table.h"
#include "zr_desktop/screens/shared/page.h"
#include "zr_desktop/screens/shared/reports/texts.h"

namespace zr_desktop::screens::reports {
namespace {

// One export runs at a time: while `screen.exporting` holds a format, neither button gets a press
// message, and only the button of that format shows the spinner. With Xlsx under way, Pdf keeps
// its own icon but sends nothing.
Element export_area(const ReportsSection& screen, const ViewContext& ctx, const Send<Message>& send) {
  const auto export_button = [&](ExportFormat format, Text label_key, Icon shown) -> Element {
    return button(ButtonVariant::Outline, ctx.t(label_key), screen.exporting == format ? Icon::Spinner : shown,
                  ButtonSize::Compact)
        .on_press(when(!screen.exporting, send(Export{format})));
  };
  // `export_unreadable` only chooses the words of the error: without `export_failed` no error is
  // drawn at all.
  return column({row({export_button(ExportFormat::Xlsx, "reports.export.excel", Icon::Spreadsheet),
                      export_button(ExportFormat::Pdf, "reports.export.pdf", Icon::FileText)})
                     .spacing(8),
                 screen.export_failed
                     ? text(ctx.t(screen.export_unreadable ? "desktop.unreadable" : "reports.export.failed"))
                           .size(12)
                           .color(color::danger)
                     : Element{}})
      .spacing(4)
      .align_x(ctx.width_class == WidthClass::Phone ? Align::Start : Align::End);
}

Element header(const ReportsSection& screen, const ViewContext& ctx, const Send<Message>& send) {
  const auto& table = screen.table.value;
  // The range comes from the loaded table and not from the filters, so the subtitle describes the
  // rows on show even while other filters are being chosen.
  const std::string subtitle = table
                                   ? ctx.t("reports.builder.description", range_arguments(table->range, ctx.language()))
                                   : ctx.t("reports.builder.subtitle");
  return page_header(ctx, ctx.t("reports.title"), subtitle, {export_area(screen, ctx, send)});
}

// Seller needs a loaded profile with a team in it, so it is left out while `account` is null. Rep
// is never offered here, and every other dimension always is.
bool is_offered(ReportDimension dimension, const zr_api::AccountProfile* account) {
  if (dimension == ReportDimension::Seller) return account && !account->team.empty();
  return dimension != ReportDimension::Rep;
}

Element controls(const ReportsSection& screen, const ViewContext& ctx, const Send<Message>& send) {
  Element dimensions = wrap().spacing(6).line_spacing(8).width(fill).padding(3, 0);
  // A dimension that is not offered gets no segment even when the arrangement uses it; then no
  // segment is marked as chosen.
  for (const auto dimension : zr_base::enum_values<ReportDimension>())
    if (is_offered(dimension, ctx.account))
      dimensions.push(
          segment(dimension_name(ctx.t, dimension), dimension == screen.arrangement.dimension, send(dimension))
              .padding(8, 14));
  const Element filter = filters::open_button(screen.filters, ctx, send.to<filters::Message>());
  // The condition picks the layout function, and both take the same two children: stacked on a
  // phone, side by side otherwise.
  return (ctx.width_class == WidthClass::Phone ? column : row)({dimensions, filter}).spacing(12);
}

Element freight_note(ReportDimension dimension, const Translations& t) {
  using enum ReportDimension;
  // Only the dimensions that group by what was sold bring the note: Category shows it, Seller does
  // not.
  const bool by_items =
      dimension == Product || dimension == Segment || dimension == Category || dimension == Collection;
  return by_items ? muted(t("reports.builder.freightNote"), 12) : Element{};
}

Element body(const ReportsSection& screen, const ViewContext& ctx, const Send<Message>& send) {
  // The value is tested before the error, because a failed reload keeps the old value: the table
  // then stays on screen. The failed state with its retry needs an error and no value, and the
  // loading rows stand for neither.
  if (screen.table.value)
    return table_view(*screen.table.value, screen.arrangement, screen.table.answered.second, ctx, send);
  return screen.table.error ? failed_state(ctx, *screen.table.error, send(Retry{})) : loading_rows(8, 44, 8);
}

Element footer(const ReportsSection& screen, const ViewContext& ctx, const Send<Message>& send) {
  const auto& table = screen.table.value;
  // The end is the lower of the table's total and `most_rows`. With 50 rows held of 120, and a cap
  // above 50, the footer shows; at 120 of 120, or once the cap is reached, it goes. `std::ssize`
  // keeps the comparison between signed numbers.
  if (!table || std::ssize(table->rows) >= std::min<std::int64_t>(table->total_rows, most_rows)) return {};
  // This is the table's one request, so a reload also turns the spinner on and takes the press
  // away, not only a load of more rows.
  const bool loading = screen.table.loading();
  const std::string showing =
      ctx.t("reports.builder.showing", {{"shown", whole_number(table->rows.size(), ctx.language())},
                                        {"total", whole_number(table->total_rows, ctx.language())}});
  return column({button(ButtonVariant::Outline, ctx.t("reports.builder.loadMore"),
                        loading ? std::optional(Icon::Spinner) : std::nullopt)
                     .on_press(when(!loading, send(LoadMore{}))),
                 muted(showing, 12)})
      .spacing(6)
      .center_x()
      .width(fill);
}

}  // namespace

Element view(const ReportsSection& screen, const ViewContext& ctx, const Send<Message>& send) {
  const Element page =
      column({header(screen, ctx, send), controls(screen, ctx, send), freight_note(screen.arrangement.dimension, ctx.t),
              body(screen, ctx, send), footer(screen, ctx, send)})
          .spacing(20);
  return scrolling_page(ctx, "reports-page", page)
      .overlay(filters::view(screen.filters, ctx, send.to<filters::Message>()));
}

}  // namespace zr_desktop::screens::reports
