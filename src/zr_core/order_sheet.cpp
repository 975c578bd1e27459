/*
 * Turns the bytes of a filled-in spreadsheet into an OrderSheet, or into the error for which it is
 * refused. read opens the workbook and takes its metadata sheet as a table of keys and values that
 * says where the rest is: the name of the order sheet, the columns and first row of the products,
 * and the references of the customer's cells. The template marker and the version are checked
 * before those keys are used. An absent cell travels as a null pointer, which the helpers that
 * take a pointer accept.
 */
#include "zr_core/order_sheet.h"

#include <cmath>

#include "zr_base/text.h"
#include "zr_core/format/decimal.h"
#include "zr_core/order_sheet/workbook.h"

namespace zr_core::order_sheet {
namespace {

namespace text = zr_base::text;
using zr_base::fail;
using OptionalText = std::optional<std::string>;

constexpr auto metadata_sheet = "_corvanta";
constexpr std::size_t max_lines = 5000;

const SheetCell* cell_at(const Cells& cells, std::optional<Place> place) {
  // A reference that did not parse and a place without a cell both end as null.
  const auto found = place ? cells.find(*place) : cells.end();
  return found == cells.end() ? nullptr : found->second.get();
}

OptionalText cell_text(const SheetCell* cell, std::size_t limit = 200) {
  std::string number;
  // get_if gives null for a null pointer, so a missing cell ends as empty text, as does a boolean.
  // The comparison with 0 turns -0.0 into a plain 0.
  if (const auto* value = std::get_if<double>(cell); value && std::isfinite(*value))
    number = format::decimal::plain_text(*value == 0 ? 0 : *value);
  const auto* words = std::get_if<std::string>(cell);
  const auto cut = text::first_chars(text::trim(words ? *words : number), limit);
  return cut.empty() ? std::nullopt : OptionalText(cut);
}

/// NaN when it holds none.
double cell_number(const SheetCell* cell) {
  if (const auto* words = std::get_if<std::string>(cell)) return text::parse_float(text::trim(*words)).value_or(NAN);
  if (const auto* flag = std::get_if<bool>(cell)) return *flag;
  return cell ? std::get<double>(*cell) : NAN;
}

// Decides whether a quantity makes a line. Blank text, the text "0" and the number 0 do not. The
// text "abc" does, and so does the boolean false, because variants that hold different types are
// never equal.
bool cell_counts(const SheetCell& cell) {
  if (const auto* words = std::get_if<std::string>(&cell)) return !text::is_blank(*words) && text::trim(*words) != "0";
  return cell != SheetCell(0.0);
}

/// A CNPJ typed as a number has lost its leading zeros.
OptionalText tax_id_text(const SheetCell* cell) {
  auto id = cell_text(cell, 40);
  // An id was found, so the cell is not null here. Twelve digits get two zeros and thirteen get
  // one; an id typed as text stays as it was typed.
  if (id && std::holds_alternative<double>(*cell) && text::ascii_digits(*id) == *id &&
      (id->size() == 12 || id->size() == 13))
    id->insert(0, 14 - id->size(), '0');
  return id;
}

SheetCell cut_for_line(const SheetCell& cell) {
  const auto* words = std::get_if<std::string>(&cell);
  return words ? SheetCell(std::string(text::first_chars(*words, 500))) : cell;
}

/// Keys in column A and values in column B; of a repeated key the last counts.
struct Metadata {
  Cells cells;

  const SheetCell* operator[](std::string_view key) const {
    // Walks from the bottom row up, so the first match is the last row with that key. If its
    // column B is empty the result is null, even when an earlier row has a value.
    for (auto entry = cells.rbegin(); entry != cells.rend(); ++entry)
      if (entry->first.column == 1 && cell_text(entry->second.get()) == key)
        return cell_at(cells, Place{entry->first.row, 2});
    return nullptr;
  }

  std::string text(std::string_view key) const { return cell_text((*this)[key]).value_or(""); }
};

std::vector<SheetLine> product_lines(const Cells& cells, std::uint32_t first_row, const std::string& code_column,
                                     const std::string& quantity_column) {
  // A column is parsed as a reference to its first row: "C" becomes "C1" and gives 3. Letters that
  // do not parse give column 0, where no cell lies.
  const auto column_of = [](const std::string& letters) {
    return parse_reference(letters + "1").value_or(Place{}).column;
  };
  const std::uint32_t codes = column_of(code_column), quantities = column_of(quantity_column);
  std::vector<SheetLine> lines;
  // The map is sorted by row and then column, so lines come out in sheet order and the cap keeps
  // the topmost ones. Those beyond it are dropped without an error.
  for (const auto& [place, quantity] : cells) {
    if (lines.size() == max_lines) break;
    if (place.row < first_row || place.column != quantities || !cell_counts(*quantity)) continue;
    const SheetCell* code = cell_at(cells, Place{place.row, codes});
    lines.push_back({place.row, code ? std::optional(cut_for_line(*code)) : std::nullopt, cut_for_line(*quantity)});
  }
  return lines;
}

}  // namespace

Read<OrderSheet> read(std::string_view bytes) {
  if (bytes.size() > max_file_size) return fail(SheetError::FileTooLarge);
  const Workbook workbook = ZR_TRY(Workbook::open(bytes));
  if (!workbook.has_sheet(metadata_sheet)) return fail(SheetError::NotOrderTemplate);
  const Metadata metadata{ZR_TRY(workbook.read_sheet(metadata_sheet))};
  if (metadata.text("template") != "corvanta-pedido") return fail(SheetError::NotOrderTemplate);
  // A missing or unreadable version is NaN, which differs from 1 and is refused here too.
  if (cell_number(metadata["version"]) != 1) return fail(SheetError::UnsupportedVersion);

  const auto branch = zr_base::enum_named<Branch>(metadata.text("branch"));
  const double first_row = cell_number(metadata["firstProductRow"]);
  const std::string code_column = metadata.text("codeColumn"), quantity_column = metadata.text("quantityColumn");
  const auto cells = workbook.read_sheet(metadata.text("orderSheet"));
  // Size keeps its own error. Other failures, such as a sheet name that the workbook lacks, count
  // as a wrong template below.
  if (!cells && cells.error() == SheetError::FileTooLarge) return fail(SheetError::FileTooLarge);
  // NaN fails these comparisons, and the upper bound keeps the later cast to 32 bits in range.
  const bool is_row = first_row >= 1 && first_row <= UINT32_MAX && first_row == std::floor(first_row);
  if (!branch || !cells || !is_row || code_column.empty() || quantity_column.empty())
    return fail(SheetError::NotOrderTemplate);

  const auto named_cell = [&](std::string_view key) { return cell_at(*cells, parse_reference(metadata.text(key))); };
  return OrderSheet{
      .branch = *branch,
      .generated_at = cell_text(metadata["generatedAt"], 40),
      .customer_tax_id = tax_id_text(named_cell("customerTaxIdCell")),
      .customer_name = cell_text(named_cell("customerNameCell")),
      .buyer = cell_text(named_cell("buyerCell")),
      .notes = cell_text(named_cell("notesCell"), 2000),
      .lines = product_lines(*cells, static_cast<std::uint32_t>(first_row), code_column, quantity_column)};
}

}  // namespace zr_core::order_sheet
