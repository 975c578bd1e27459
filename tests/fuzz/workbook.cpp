// An order workbook that someone hands in. Bytes that begin as a ZIP archive are read as they are. Any others are the
// parts of a workbook, apart at each NUL, packed into an archive first, so that the fuzzer reaches the XML readers
// past the archive's checksums.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <zip.h>

#include "zr_core/order_sheet.h"

namespace {

constexpr std::array part_names{"xl/_rels/workbook.xml.rels", "xl/workbook.xml", "xl/sharedStrings.xml",
                                "xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml"};

std::string packed(std::string_view parts) {
  zip_source_t* bytes = zip_source_buffer_create(nullptr, 0, 0, nullptr);
  zip_source_keep(bytes);
  zip_t* archive = zip_open_from_source(bytes, ZIP_TRUNCATE, nullptr);
  for (const char* name : part_names) {
    const auto part = parts.substr(0, parts.find('\0'));
    zip_source_t* source = zip_source_buffer(archive, part.data(), part.size(), 0);
    const auto index = zip_file_add(archive, name, source, ZIP_FL_OVERWRITE);
    zip_set_file_compression(archive, index, ZIP_CM_STORE, 0);
    parts.remove_prefix(std::min(parts.size(), part.size() + 1));
  }
  zip_close(archive);

  std::string whole;
  zip_source_open(bytes);
  std::array<char, 1 << 16> chunk;
  while (const auto length = zip_source_read(bytes, chunk.data(), chunk.size())) {
    if (length < 0) break;
    whole.append(chunk.data(), length);
  }
  zip_source_close(bytes);
  zip_source_free(bytes);
  return whole;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  if (input.starts_with("PK")) {
    (void)zr_core::order_sheet::read(input);
  } else {
    const std::string archive = packed(input);
    (void)zr_core::order_sheet::read(archive);
  }
  return 0;
}
