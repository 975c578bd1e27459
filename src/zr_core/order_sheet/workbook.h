#pragma once

#include <map>
#include <memory>

#include "zr_core/order_sheet.h"

struct zip;

namespace pugi {
class xml_document;
}

namespace zr_core::order_sheet {

/// Both count from 1.
struct Place {
  std::uint32_t row;
  std::uint32_t column;
  auto operator<=>(const Place&) const = default;
};

/// "C4", "c4" or "$C$4".
std::optional<Place> parse_reference(std::string_view reference);

/// A worksheet's cells that hold something. A text that many cells share is held once.
using Cells = std::map<Place, std::shared_ptr<const SheetCell>>;

template <class T>
using Read = zr_base::Result<T, SheetError>;

/// An .xlsx file, whose bytes must outlive it.
class Workbook {
 public:
  static Read<Workbook> open(std::string_view bytes);

  bool has_sheet(const std::string& name) const { return sheet_paths_.contains(name); }
  Read<Cells> read_sheet(const std::string& name) const;

 private:
  Read<void> load(const std::string& path, pugi::xml_document& document) const;
  Read<void> read_shared_texts(const std::string& path);

  std::shared_ptr<zip> archive_;
  std::map<std::string, std::string> sheet_paths_;
  std::vector<std::shared_ptr<const SheetCell>> shared_texts_;
};

}  // namespace zr_core::order_sheet
