/*
 * Builds order workbooks in memory and checks how read turns them into a sheet of lines or a
 * SheetError. The helpers nest: workbook writes the XML of a settings sheet and an order sheet,
 * and zipped packs the parts into an archive and hands back its bytes. A test overrides one
 * setting or passes its own rows, so a failing case points at that one difference. One fixture
 * file stands for workbooks made by a real spreadsheet library.
 */
#include "zr_core/order_sheet.h"

#include <map>

#include <gmock/gmock.h>
#include <zip.h>

#include "support/files.h"
#include "zr_base/path.h"

namespace zr_core::order_sheet {
namespace {

using zr_base::fail;

std::string real_workbook() { return zr_test::read_file(zr_test::source_dir() / "tests/zr_core/fixtures/order.xlsx"); }

std::string zipped(const std::map<std::string, std::string>& parts) {
  const zr_test::TempDir folder;
  zip_t* archive = zip_open(zr_base::to_utf8(folder / "book").c_str(), ZIP_CREATE, nullptr);
  // The last 0 leaves the bytes owned by parts, and libzip reads them no earlier than zip_close,
  // so parts must outlive that call.
  for (const auto& [name, bytes] : parts)
    zip_file_add(archive, name.c_str(), zip_source_buffer(archive, bytes.data(), bytes.size(), 0), 0);
  zip_close(archive);
  return zr_test::read_file(folder / "book");
}

/// With inline texts and without cell references, as some writers have it.
std::string workbook(std::map<std::string, std::string> metadata, const std::string& order_rows = "") {
  // insert skips keys that are already there, so what a test passes wins over these defaults.
  metadata.insert({{"template", " corvanta-pedido "},
                   {"version", "1"},
                   {"branch", "SADIK"},
                   {"orderSheet", "P"},
                   {"firstProductRow", "1"},
                   {"codeColumn", "A"},
                   {"quantityColumn", "XFD"}});
  std::string rows;
  for (const auto& [key, value] : metadata)
    rows += fmt::format("<row><c t='inlineStr'><is><t>{}</t></is></c><c t='inlineStr'><is><t>{}</t></is></c></row>",
                        key, value);
  // The outer elements have a namespace prefix and the rows have none, so the reader must accept
  // both.
  const auto sheet = [](const std::string& content) {
    return "<x:worksheet><x:sheetData>" + content + "</x:sheetData></x:worksheet>";
  };
  // One target is relative to xl/ and the other starts at the archive's root; both forms must
  // resolve.
  return zipped({{"xl/workbook.xml",
                  "<workbook><sheets><sheet name='P' r:id='1'/><sheet name='_corvanta' r:id='2'/></sheets></workbook>"},
                 {"xl/_rels/workbook.xml.rels",
                  "<Relationships><Relationship Id='1' Target='p.xml'/><Relationship Id='2' "
                  "Target='/xl/m.xml'/></Relationships>"},
                 {"xl/p.xml", sheet(order_rows)},
                 {"xl/m.xml", sheet(rows)}});
}

std::string repeated(std::string_view piece, std::size_t times) {
  std::string whole;
  while (times-- > 0) whole += piece;
  return whole;
}

TEST(OrderSheet, ReadsAWorkbookOfARealSpreadsheetLibrary) {
  const auto sheet = read(real_workbook()).value();
  EXPECT_EQ(sheet.branch, Branch::Wmb);
  EXPECT_EQ(sheet.customer_tax_id, "04252011000110");
  EXPECT_EQ(sheet.customer_name, "Casa Conceição");
  EXPECT_EQ(sheet.buyer, std::nullopt);
  EXPECT_EQ(sheet.notes, "Entregar à tarde");
  // Cells keep their type: "0103" stays text with its zero, " 2 " keeps its blanks, and row 9 is
  // listed without a code.
  EXPECT_EQ(sheet.lines,
            (std::vector<SheetLine>{{6, 101.0, 3.0}, {8, "0103", " 2 "}, {9, {}, 6.0}, {11, 106.0, true}}));
}

TEST(OrderSheet, KeepsFarApartCellsSparselyAndStopsAtItsLineLimit) {
  // Row 1 has a code but no quantity and is left out; the last possible cell still gives its true
  // row number.
  EXPECT_EQ(read(workbook({}, "<row><c r='A1'><v>1</v></c></row><row><c r='XFD1048576'><v>2</v></c></row>"))->lines,
            (std::vector<SheetLine>{{1048576, {}, 2.0}}));
  EXPECT_EQ(read(workbook({{"quantityColumn", "A"}}, repeated("<row><c><v>1</v></c></row>", 6000)))->lines.size(),
            5000u);
}

TEST(OrderSheet, RefusesWhatIsNoTemplateOrTooLarge) {
  using enum SheetError;
  // A file of exactly max_file_size passes the size check and fails as unreadable, while one byte
  // more is too large. The 33 MiB of blanks pack into a small archive, so the unpacked size counts
  // too. Version "2" with a bad branch shows that the version is judged first.
  const std::pair<std::string, SheetError> cases[] = {
      {"", UnreadableFile},
      {real_workbook().substr(0, 3000), UnreadableFile},
      {zipped({{"notes.txt", "x"}}), UnreadableFile},
      {std::string(max_file_size, 'x'), UnreadableFile},
      {std::string(max_file_size + 1, 'x'), FileTooLarge},
      {workbook({}, std::string(33 << 20, ' ')), FileTooLarge},
      {workbook({}, repeated("<c/>", 3'000'000)), FileTooLarge},
      {workbook({{"template", "Corvanta-Pedido"}}), NotOrderTemplate},
      {workbook({{"version", "2"}, {"branch", "x"}}), UnsupportedVersion},
      {workbook({{"branch", "sadik"}}), NotOrderTemplate},
      {workbook({{"firstProductRow", "2.5"}}), NotOrderTemplate},
      {workbook({{"orderSheet", "p"}}), NotOrderTemplate},
      {workbook({}, "<row><c t='s'><v>7</v></c></row>"), NotOrderTemplate},
      {workbook({}, repeated("<row>", 200'000)), NotOrderTemplate}};
  for (const auto& entry : cases) {
    const auto sheet = read(entry.first);
    // The pointer difference is the case's index, since the file bytes themselves would be
    // unreadable in a failure.
    EXPECT_TRUE(!sheet && sheet.error() == entry.second) << "case " << &entry - cases;
  }
}

}  // namespace
}  // namespace zr_core::order_sheet
