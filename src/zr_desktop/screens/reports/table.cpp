/*
 * Draws the sales table in one of two layouts, chosen by the width of the content. The wide one is
 * a single table whose rows join the name and the figures; the narrow one splits them into two
 * columns built apart, and lets the figures scroll sideways. Both take their headers, texts and
 * cells from the same helpers, which go by position in `value_columns`. A press on a header sends
 * its sort key, and a press on a row sends a command, if the row leads anywhere. A status element
 * with no visible text stands before the table and tells a screen reader the order.
 */
#include "zr_desktop/screens/reports/table.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "zr_core/classifications.h"
#include "zr_core/format.h"
#include "zr_desktop/screens/shared/page.h"
#include "zr_desktop/screens/shared/reports/texts.h"

namespace zr_desktop::screens::reports {
namespace {

using zr_api::Table;
using zr_api::TableRow;
using zr_core::Language;
using namespace zr_core::format;

// A column without a sort key gets a plain title that cannot be pressed, as the share does.
struct Column {
  const char* title_key;
  std::optional<ReportSortKey> sort;
  float width;
};

// The position here ties a title and a width to a figure: `value_texts` and `value_cells` list
// theirs in the same order and number, so a column added, moved or removed must change in all
// three.
constexpr std::array<Column, 6> value_columns{{{"reports.columns.value", ReportSortKey::Value, 136},
                                               {"reports.columns.share", std::nullopt, 80},
                                               {"reports.columns.quantity", ReportSortKey::Quantity, 84},
                                               {"reports.columns.orders", ReportSortKey::Orders, 100},
                                               {"reports.columns.customers", ReportSortKey::Customers, 100},
                                               {"reports.columns.averageTicket", ReportSortKey::Ticket, 132}}};
// The figures take 632 in all and the padding of a row 32, so at this width 216 is left for the
// name. Anything narrower gets the split table.
constexpr float least_table_width = 880;
constexpr float plain_row_height = 40;
// One row with a second line gives this height to all of them, since the windowed list takes a
// single height for its rows.
constexpr float detailed_row_height = 56;

// The name takes the width that the figures leave. `values` may hold no more elements than
// `value_columns`, whose widths are read by the same index, and this is what lines up headers,
// rows and totals.
Element table_row(Element label, Elements values, Role cell_role = Role::Cell) {
  Element cells = row({container(std::move(label)).width(fill).role(cell_role)});
  for (std::size_t index = 0; index < values.size(); ++index)
    cells.push(
        container(std::move(values[index])).width(value_columns[index].width).align_x(Align::End).role(cell_role));
  return cells.center_y().padding(0, 16).role(Role::TableRow);
}

// A press sends the key alone. Whether it turns the order round or starts a new one is settled in
// `sort_by`, which knows the present arrangement.
Element header_cell(Text name, std::optional<ReportSortKey> key, Arrangement arrangement, const Translations& t,
                    const Send<Message>& send) {
  Element title = text(name).size(12).medium().one_line();
  if (!key) return title.color(color::muted_text);
  // This is the arrangement asked, not the one answered, so the arrow can move before the sorted
  // rows arrive.
  const bool sorted = key == arrangement.sort;
  // The arrow says it to the eyes; the words say it to a screen reader.
  return row({title, sorted ? icon(arrangement.descending ? Icon::ArrowDown : Icon::ArrowUp, 14) : Element{}})
      .description(sorted ? t(arrangement.descending ? "reports.sorted.descending" : "reports.sorted.ascending") : "")
      .spacing(4)
      .center_y()
      .style(style::text_button(sorted ? color::text : color::muted_text, color::text))
      .id(fmt::format("sort-{}", zr_base::enum_name(*key)))
      .on_press(send(*key));
}

// The name's header stands outside `value_columns` and sorts by `Label`; its title follows the
// grouping of the table shown, not one just asked for.
Element header_row(const Table& table, Arrangement arrangement, const Translations& t, const Send<Message>& send) {
  Elements titles;
  for (const auto& column : value_columns)
    titles.push_back(header_cell(t(column.title_key), column.sort, arrangement, t, send));
  return table_row(header_cell(dimension_name(t, table.dimension), ReportSortKey::Label, arrangement, t, send),
                   std::move(titles), Role::ColumnHeader)
      .padding(12, 16);
}

/// The figures of a row, in the order of its columns.
std::array<std::string, 6> value_texts(const TableRow& line, double share, Language language) {
  return {format_money(line.value),
          format_percent(share, language),
          whole_number(line.quantity, language),
          whole_number(line.orders, language),
          whole_number(line.customers, language),
          format_money(line.average_ticket)};
}

Elements value_cells(const TableRow& line, double share, Weight weight, Language language) {
  const auto texts = value_texts(line, share, language);
  const auto cell = [&](std::size_t column) -> Element { return text(texts[column]).weight(weight).one_line(); };
  // The value is semibold whatever weight is asked, so it stands out in ordinary rows too; the
  // others follow `weight`.
  return {cell(0).semibold(), cell(1).color(color::muted_text), cell(2), cell(3), cell(4), cell(5)};
}

// The dimension must be the table's own, since it tells what kind of text the label is: a day and
// a month are put into the user's language, some group names are recased, and the rest are shown
// as they came. A missing or empty label gets the text for the unregistered, so a row is never
// nameless.
std::string label_of(const TableRow& line, ReportDimension dimension, const Translations& t) {
  if (!line.label || line.label->empty()) return t("reports.unregistered");
  switch (dimension) {
    case ReportDimension::Segment:
    case ReportDimension::Category:
    case ReportDimension::Collection: return zr_core::title_case(*line.label);
    case ReportDimension::Day: return zr_core::dates::format_iso_text(*line.label, t.language());
    case ReportDimension::Month: return zr_core::dates::period_label(*line.label, t.language(), true);
    default: return *line.label;
  }
}

// A detail equal to the label would only repeat the name, so it counts as none. The raw texts are
// compared, before `label_of` changes the case or the date format.
bool has_detail(const TableRow& line) { return line.detail && line.detail != line.label; }

// Only customers and products have a screen to open, and only when the row has a key. Other rows
// get no command, and with it neither the button style nor the press.
std::optional<Command> command_of(const TableRow& line, ReportDimension dimension) {
  if (line.key && dimension == ReportDimension::Customer) return command::OpenCustomer{*line.key};
  if (line.key && dimension == ReportDimension::Product) return command::OpenProduct{*line.key};
  return std::nullopt;
}

Element sales_row(const Table& table, const TableRow& line, const Translations& t, const Send<Message>& send) {
  const Element label = column({text(label_of(line, table.dimension, t)).medium().one_line(),
                                has_detail(line) ? muted(*line.detail, 12).one_line() : Element{}});
  // A fraction of the total, not a percentage: 250 of 1000 gives 0.25. A total of zero or less
  // gives 0, which avoids a division by zero and shares with their sign turned.
  const double share = table.totals.value > 0 ? line.value / table.totals.value : 0;
  Element cells = table_row(label, value_cells(line, share, Weight::Normal, t.language())).height(fill);
  if (const auto command = command_of(line, table.dimension))
    cells.style(style::row_button(color::subtle.faded(0.5f), color::hover)).on_press(send(*command));
  return column({rule(color::border), cells});
}

Element sales_rows(const Table& table, const Translations& t, const Send<Message>& send) {
  const float height = std::ranges::any_of(table.rows, has_detail) ? detailed_row_height : plain_row_height;
  struct Shown {
    Translations t;
    Send<Message> send;
  };
  // The row builder captures nothing; what it needs comes through the table and `Shown`. Its index
  // stays within the rows because their number is the count given here.
  return windowed(table.rows.size(), height,
                  {table, Shown{t, send}, [](const Table& table, const Shown& shown, std::size_t index) {
                     return sales_row(table, table.rows[index], shown.t, shown.send);
                   }});
}

// The count beside the title is the report's `total_rows`, which need not be the number of rows
// loaded. The share is given as 1, the whole.
Element totals_row(const Table& table, const Translations& t) {
  const Element label =
      row({heading(t("reports.builder.total"), 14), muted(counted(t, "reports.builder.rows", table.total_rows), 12)})
          .spacing(8)
          .center_y();
  return table_row(label, value_cells(table.totals, 1, Weight::Semibold, t.language()))
      .padding(12, 16)
      .background(color::muted.faded(0.6f), {0, 0, 16, 16});
}

/// Where the seven columns do not fit, the names keep their place and the figures scroll beside them, so that no
/// row is read without its name. Both halves of a row have one height, and both open what the row leads to.
/// The headers stand apart above the rows and scroll with the figures, so that Tab goes from one column's sort to the
/// next before it goes down the rows, and a sort that comes into sight brings its column with it.
Element narrow_table(const Table& table, Arrangement arrangement, const ViewContext& ctx, const Send<Message>& send) {
  // The names and the figures are separate columns, so nothing but equal heights keeps their rows
  // level. The headers and the totals therefore have fixed heights, used on both sides.
  constexpr float header_height = 42, totals_height = 44;
  const Translations& t = ctx.t;
  // Two fifths of the width, within limits: a content width of 300 gives 120, raised to 128; 500
  // gives 200; 800 gives 320, cut to 280.
  const float name_width = std::clamp(std::floor(ctx.content_width * 0.4f), 128.0f, 280.0f);
  // Starts from the padding of 16 on either side that the rows of figures have, and comes to 664
  // with the columns. A change to that padding must be made here too.
  float figures_width = 32;
  for (const auto& column : value_columns) figures_width += column.width;

  const auto figures_row = [](Elements values, Role cell_role) {
    Element cells = row({});
    for (std::size_t index = 0; index < values.size(); ++index)
      cells.push(
          container(std::move(values[index])).width(value_columns[index].width).align_x(Align::End).role(cell_role));
    return cells.center_y().padding(0, 16).role(Role::TableRow);
  };
  Elements header_titles;
  for (const auto& column : value_columns)
    header_titles.push_back(header_cell(t(column.title_key), column.sort, arrangement, t, send));
  Element name_header =
      container(header_cell(dimension_name(t, table.dimension), ReportSortKey::Label, arrangement, t, send))
          .width(fill)
          .height(header_height)
          .center_y()
          .padding(0, 16)
          .role(Role::ColumnHeader);
  Element figure_headers = figures_row(std::move(header_titles), Role::ColumnHeader).height(header_height);
  Element names = column({});
  Element figures = column({});

  // With no rows, both halves get just the line under the headers, and no totals. The message is
  // added at the end, below both, so that it spans the whole width.
  if (table.rows.empty()) {
    names.push(rule(color::border));
    figures.push(rule(color::border));
  } else {
    // Worked out once for both halves: a detail shows only beside the names, but the figures need
    // the same height to stay level with it.
    const float height = std::ranges::any_of(table.rows, has_detail) ? detailed_row_height : plain_row_height;
    struct Half {
      Translations t;
      Send<Message> send;
      /// The names' half, or the figures'.
      bool name;
    };
    // Builds either half of a row, as `name` says. One builder keeps the command, the style and
    // the line above the row the same on both sides.
    const auto half = [](const Table& table, const Half& shown, std::size_t index) {
      const Translations& t = shown.t;
      const bool name = shown.name;
      const TableRow& line = table.rows[index];
      Element cells;
      if (name) {
        cells = container(column({text(label_of(line, table.dimension, t)).medium().one_line(),
                                  has_detail(line) ? muted(*line.detail, 12).one_line() : Element{}}))
                    .width(fill)
                    .height(fill)
                    .center_y()
                    .padding(0, 16)
                    .role(Role::TableRow);
      } else {
        const double share = table.totals.value > 0 ? line.value / table.totals.value : 0;
        Elements values = value_cells(line, share, Weight::Normal, t.language());
        cells = row({});
        for (std::size_t column = 0; column < values.size(); ++column)
          cells.push(container(std::move(values[column])).width(value_columns[column].width).align_x(Align::End));
        cells.height(fill).center_y().padding(0, 16);
      }
      // Both halves carry the same hover name, such as `report row 3`, so that pointing at one
      // lights the other and they look like one row. The index keeps the names of different rows
      // apart.
      if (const auto command = command_of(line, table.dimension)) {
        cells.style(style::row_button(color::subtle.faded(0.5f), color::hover))
            .hovers_with("report row " + std::to_string(index))
            .on_press(shown.send(*command));
        // One stop for the keys and one name for a screen reader, as the row of the wide table has: the name's half
        // is read with the figures beside it, and Tab passes the figures' half by.
        if (name) {
          // Read in the order of the wide table: the name, the detail if there is one, then the
          // six figures. The same helpers make the visible texts, so what is heard matches what is
          // seen.
          std::string read = label_of(line, table.dimension, t);
          if (has_detail(line)) read += " " + *line.detail;
          const double share = table.totals.value > 0 ? line.value / table.totals.value : 0;
          for (const auto& figure : value_texts(line, share, t.language())) read += " " + figure;
          cells.label(std::move(read));
        } else {
          cells.skip_focus();
        }
      }
      return column({rule(color::border), cells});
    };
    names.push(windowed(table.rows.size(), height, {table, Half{t, send, true}, half}));
    figures.push(windowed(table.rows.size(), height, {table, Half{t, send, false}, half}));
    const Element total_label =
        row({heading(t("reports.builder.total"), 14), muted(counted(t, "reports.builder.rows", table.total_rows), 12)})
            .spacing(8)
            .center_y();
    // The bottom corners of the card are shared out: this half rounds the left one and the
    // figures' half the right one, leaving the seam between them straight.
    names.push(container(total_label)
                   .width(fill)
                   .height(totals_height)
                   .center_y()
                   .padding(0, 16)
                   .background(color::muted.faded(0.6f), {0, 0, 0, 16}));
    figures.push(figures_row(value_cells(table.totals, 1, Weight::Semibold, t.language()), Role::Cell)
                     .height(totals_height)
                     .background(color::muted.faded(0.6f), {0, 0, 16, 0}));
  }
  // The header's scroll follows the area that bears this id, so both must use the same one, or the
  // titles would drift away from their figures.
  constexpr auto figures_id = "report-figures";
  const Element head =
      row({name_header.width(name_width),
           container(scroll(figure_headers.width(figures_width), Scrolls::Across).scrolls_with(figures_id).width(fill))
               .width(fill)});
  // Room above the first row for its ring, which the figures' area would cut.
  constexpr Padding ring_room{.top = 3};
  Element across = scroll(figures.width(figures_width).padding(ring_room), Scrolls::Across).id(figures_id).width(fill);
  // The names get the same room above as the figures; without it they would sit 3 higher than the
  // figures they belong to.
  Element both = column({head, row({names.width(name_width).padding(ring_room), container(across).width(fill)})});
  if (table.rows.empty()) both.push(muted(t("reports.empty")).width(fill).center_x().padding(48));
  return container(both).look(style::card).role(Role::Table);
}

/// The order that the rows are in, said as it changes: the arrow beside the sorted header shows it only to the eyes,
/// and a screen reader on the header that was pressed would hear nothing of the rows that it sorted. It is the order
/// of the rows shown, which the server's answer brings, and one of its own for each grouping: rows grouped anew are
/// not said to be sorted anew.
Element order_told(const Table& table, Arrangement answered, const Translations& t) {
  // The share column has no key and so cannot match. A sort by `Label` matches no column at all,
  // and then the title of the name's column, which is the grouping, is said instead.
  const auto sorted = std::ranges::find(value_columns, std::optional(answered.sort), &Column::sort);
  const std::string name = sorted == value_columns.end() ? dimension_name(t, table.dimension) : t(sorted->title_key);
  const std::string order = t(answered.descending ? "reports.sorted.descending" : "reports.sorted.ascending");
  // Takes no text to the screen: the words are in its label alone. The id changes with the
  // grouping, so a new grouping makes a new element rather than a changed one.
  return space()
      .id(fmt::format("sorted-{}", zr_base::enum_name(table.dimension)))
      .role(Role::Status)
      .label(t("reports.sorted.by", {{"column", name}, {"order", order}}));
}

}  // namespace

// The key is built from the enumerator's name, so a new dimension needs a text under
// `reports.dimensions`.
std::string dimension_name(const Translations& t, ReportDimension dimension) {
  return t(fmt::format("reports.dimensions.{}", zr_base::enum_name(dimension)));
}

Element table_view(const Table& table, Arrangement arrangement, Arrangement answered, const ViewContext& ctx,
                   const Send<Message>& send) {
  const Element told = order_told(table, answered, ctx.t);
  if (ctx.content_width < least_table_width) return column({told, narrow_table(table, arrangement, ctx, send)});
  // An empty table keeps its headers, so the sort stays in reach, but has no totals row.
  const Element body =
      table.rows.empty()
          ? column({rule(color::border), muted(ctx.t("reports.empty")).width(fill).center_x().padding(48)})
          : column({sales_rows(table, ctx.t, send), totals_row(table, ctx.t)});
  return column({told, container(column({header_row(table, arrangement, ctx.t, send), body}).width(fill))
                           .look(style::card)
                           .role(Role::Table)});
}

}  // namespace zr_desktop::screens::reports
