/*
 * Reads cells out of a zipped XML workbook. Workbook::open takes the part paths from the
 * relationships, matches them by id to the listed sheets and loads the shared texts, after which
 * read_sheet can be called with a sheet's name. Parts pass through load, which limits the inflated
 * size and the count of tags and attributes before the parser sees the text. Empty values and
 * error cells become null pointers and stay out of the Cells map.
 */
#include "zr_core/order_sheet/workbook.h"

#include <algorithm>
#include <charconv>

#include <zip.h>
#include <pugixml.hpp>

#include "zr_base/text.h"

namespace zr_core::order_sheet {
namespace {

namespace text = zr_base::text;
using pugi::xml_node;
using zr_base::fail;

// What one part of the archive may inflate to, and how many tags and attributes it may hold. The second bounds the
// parser's memory, which is many times that of the text. A template of 20,000 products needs half of either.
constexpr std::size_t max_part_size = 32 << 20;
constexpr std::ptrdiff_t max_part_nodes = 3'000'000;
constexpr std::size_t max_text_length = 32767;

/// Writers differ in the namespace prefixes they use.
bool is_named(const char* qualified, std::string_view name) {
  // Without a colon find gives npos, and npos + 1 wraps to 0, so the whole name is compared:
  // "x:row" and "row" both match "row".
  const std::string_view whole(qualified);
  return whole.substr(whole.find(':') + 1) == name;
}

// Direct children in document order, which the positions of the shared texts depend on.
std::vector<xml_node> children(xml_node parent, std::string_view name) {
  std::vector<xml_node> found;
  for (const xml_node node : parent)
    if (is_named(node.name(), name)) found.push_back(node);
  return found;
}

xml_node child(xml_node parent, std::string_view name) {
  return parent.find_child([&](xml_node node) { return is_named(node.name(), name); });
}

// A missing attribute gives an empty view. The view points into the document's memory, so it must
// be copied to outlive the document.
std::string_view attribute(xml_node node, std::string_view name) {
  return node.find_attribute([&](pugi::xml_attribute found) { return is_named(found.name(), name); }).value();
}

/// Characters that XML cannot hold are written as "_x000D_".
std::string unescaped(std::string_view written) {
  std::string plain;
  for (std::size_t at = 0; at < written.size(); ++at) {
    unsigned code = 0;
    const char* here = written.data() + at;
    // An escape is seven characters: "_x", four hex digits and "_". from_chars must stop exactly
    // at the closing underscore, so "_x00G0_" stays plain text. The skip below is six because the
    // loop itself adds one.
    const bool is_escape = written.substr(at).starts_with("_x") && at + 6 < written.size() && here[6] == '_' &&
                           std::from_chars(here + 2, here + 6, code, 16).ptr == here + 6;
    is_escape ? text::append(plain, code) : plain.push_back(*here);
    if (is_escape) at += 6;
  }
  return plain;
}

std::shared_ptr<const SheetCell> text_cell(std::string_view written) {
  if (written.empty()) return nullptr;
  // The cut comes before the unescaping, so the limit counts the escaped form.
  return std::make_shared<const SheetCell>(
      text::encode(text::decode(unescaped(text::first_chars(written, max_text_length)))));
}

/// Plain or in runs; a phonetic reading is no part of it.
std::shared_ptr<const SheetCell> rich_text_cell(xml_node item) {
  std::string whole = child(item, "t").text().get();
  for (const xml_node run : children(item, "r")) whole += child(run, "t").text().get();
  return text_cell(whole);
}

std::shared_ptr<const SheetCell> value_cell(std::string_view type, std::string_view value) {
  if (type == "e" || value.empty()) return nullptr;
  if (type == "b") return std::make_shared<const SheetCell>(value != "0" && value != "false");
  const auto number = text::parse_float(text::trim(value));
  // A number needs an empty type or "n": "007" of type "str" stays text. A numeric cell that does
  // not parse is kept as text rather than lost.
  return number && (type.empty() || type == "n") ? std::make_shared<const SheetCell>(*number) : text_cell(value);
}

std::string path_of(xml_node relation) {
  // A target is relative to the xl folder unless it starts with a slash: "worksheets/sheet1.xml"
  // becomes "xl/worksheets/sheet1.xml".
  const std::string_view target = attribute(relation, "Target");
  return target.starts_with('/') ? std::string(target.substr(1)) : "xl/" + std::string(target);
}

}  // namespace

std::optional<Place> parse_reference(std::string_view reference) {
  const std::string plain = text::ascii_upper(text::replace_all(text::trim(reference), "$", ""));
  const std::size_t letters = std::ranges::find_if_not(plain, text::is_ascii_letter) - plain.begin();
  const auto row = text::parse_integer(plain.substr(letters));
  // Both a column and a row are needed, so "C", "12" and "C0" give nothing.
  if (letters < 1 || letters > 3 || !row || *row < 1 || *row > UINT32_MAX) return std::nullopt;
  Place place{static_cast<std::uint32_t>(*row), 0};
  // Base 26 with digits from 1 to 26: "AB" is 1 × 26 + 2 = 28.
  for (const char letter : plain.substr(0, letters)) place.column = place.column * 26 + (letter - 'A' + 1);
  return place;
}

Read<Workbook> Workbook::open(std::string_view bytes) {
  // The 0 leaves the bytes with the caller: libzip reads them in place and does not free them.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, nullptr);
  zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, nullptr) : nullptr;
  // After a failed open the source still belongs to the caller and is freed here; after a
  // successful one the archive owns it.
  if (!archive) return zip_source_free(source), fail(SheetError::UnreadableFile);
  Workbook workbook;
  // zip_discard closes the archive without writing. Copies of the workbook share it, and the last
  // one closes it.
  workbook.archive_.reset(archive, zip_discard);

  pugi::xml_document document;
  ZR_TRY(workbook.load("xl/_rels/workbook.xml.rels", document));
  std::map<std::string, std::string, std::less<>> paths;
  std::string shared_texts_path;
  for (const xml_node relation : children(document.document_element(), "Relationship")) {
    paths.emplace(attribute(relation, "Id"), path_of(relation));
    if (attribute(relation, "Type").ends_with("/sharedStrings")) shared_texts_path = path_of(relation);
  }

  ZR_TRY(workbook.load("xl/workbook.xml", document));
  constexpr std::size_t longest_path = 260;
  // A sheet with no matching relation or with too long a path is skipped, so has_sheet denies it.
  for (const xml_node sheet : children(child(document.document_element(), "sheets"), "sheet"))
    if (const auto path = paths.find(attribute(sheet, "id"));
        path != paths.end() && path->second.size() <= longest_path)
      workbook.sheet_paths_.emplace(attribute(sheet, "name"), path->second);
  // Frees this tree before the shared texts are parsed into another one.
  document.reset();
  if (!shared_texts_path.empty()) ZR_TRY(workbook.read_shared_texts(shared_texts_path));
  return workbook;
}

Read<void> Workbook::load(const std::string& path, pugi::xml_document& document) const {
  const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen(archive_.get(), path.c_str(), ZIP_FL_NOCASE),
                                                               zip_fclose);
  if (!file) return fail(SheetError::UnreadableFile);
  // The size that the archive declares is not trusted.
  std::string xml;
  char chunk[1 << 16];
  // A length of 0 ends the part; a negative one is a read failure.
  while (const auto length = zip_fread(file.get(), chunk, sizeof chunk)) {
    if (length < 0) return fail(SheetError::UnreadableFile);
    if (xml.append(chunk, length).size() > max_part_size) return fail(SheetError::FileTooLarge);
  }
  // A tag has a '<' and an attribute a '=', so this count is never below the real number; the same
  // characters elsewhere can only raise it.
  if (std::ranges::count_if(xml, [](char c) { return c == '<' || c == '='; }) > max_part_nodes)
    return fail(SheetError::FileTooLarge);
  // The whitespace option keeps a text of mere spaces when it is its element's only child.
  // Embedding stores a text in its element, which saves a node.
  constexpr auto options = pugi::parse_default | pugi::parse_ws_pcdata_single | pugi::parse_embed_pcdata;
  if (!document.load_buffer(xml.data(), xml.size(), options)) return fail(SheetError::UnreadableFile);
  return {};
}

Read<void> Workbook::read_shared_texts(const std::string& path) {
  pugi::xml_document document;
  ZR_TRY(load(path, document));
  // Empty items are pushed as null too, because cells refer to these texts by position.
  for (const xml_node item : children(document.document_element(), "si")) shared_texts_.push_back(rich_text_cell(item));
  return {};
}

Read<Cells> Workbook::read_sheet(const std::string& name) const {
  if (!has_sheet(name)) return fail(SheetError::UnreadableFile);
  pugi::xml_document document;
  ZR_TRY(load(sheet_paths_.at(name), document));

  Cells cells;
  Place place{0, 0};
  // A row or a cell that does not say where it is follows the one before.
  for (const xml_node row : children(child(document.document_element(), "sheetData"), "row")) {
    // Column 0 stands before the first cell, so a first cell without a reference lands in column
    // 1.
    place = {row.attribute("r").as_uint(place.row + 1), 0};
    for (const xml_node cell : children(row, "c")) {
      place = parse_reference(attribute(cell, "r")).value_or(Place{place.row, place.column + 1});
      const std::string_view type = attribute(cell, "t"), value = child(cell, "v").text().get();
      std::shared_ptr<const SheetCell> held;
      if (type == "s" && !value.empty()) {
        // An index that does not parse becomes -1, which as a size_t is the largest value and
        // fails the range check.
        const auto index = static_cast<std::size_t>(text::parse_integer(value).value_or(-1));
        if (index >= shared_texts_.size()) return fail(SheetError::UnreadableFile);
        held = shared_texts_[index];
      } else {
        held = type == "inlineStr" ? rich_text_cell(child(cell, "is")) : value_cell(type, value);
      }
      // The hint makes insertion cheap when cells come in order; another order still works. If two
      // filled cells claim one place, the later one stays.
      if (held) cells.insert_or_assign(cells.end(), place, std::move(held));
    }
  }
  return cells;
}

}  // namespace zr_core::order_sheet
