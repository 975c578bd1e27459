#pragma once

#include <variant>
#include <vector>

#include "zr_core/orders.h"

/// The spreadsheet that the office hands out and customers fill in.
namespace zr_core::order_sheet {

/// A date is its serial number. On the wire a cell keeps its type.
using SheetCell = std::variant<double, bool, std::string>;

/// Neither cell is judged here: that is the server's check.
struct SheetLine {
  std::uint32_t row = 0;
  std::optional<SheetCell> code;
  SheetCell quantity;

  bool operator==(const SheetLine&) const = default;
};

struct OrderSheet {
  std::uint32_t version = 1;
  Branch branch = Branch::Sadik;
  std::optional<std::string> generated_at, customer_tax_id, customer_name, buyer, notes;
  std::vector<SheetLine> lines;
};

enum class SheetError { UnreadableFile, FileTooLarge, NotOrderTemplate, UnsupportedVersion };
constexpr auto describe(Tag<SheetError>) {
  return enumeration("unreadable_file", "file_too_large", "not_order_template", "unsupported_version");
}

inline constexpr std::size_t max_file_size = 40 << 20;

/// Takes bounded memory whatever the bytes are.
zr_base::Result<OrderSheet, SheetError> read(std::string_view bytes);

}  // namespace zr_core::order_sheet
