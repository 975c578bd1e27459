#pragma once

#include "zr_api/client.h"
#include "zr_api/types/order_taking.h"
#include "zr_api/types/reports.h"
#include "zr_core/language.h"

namespace zr_api {

/// A product picture's width.
enum class ImageSize { Small = 96, Medium = 384, Large = 768, Full = 0 };

/// Its name is also the file's extension.
enum class ExportFormat { Pdf, Xlsx };
constexpr auto describe(Tag<ExportFormat>) { return enumeration("pdf", "xlsx"); }

struct DownloadedFile {
  std::string bytes;
  /// As the server proposes it, and so not to be trusted as a path.
  std::optional<std::string> file_name;
};

namespace files {

// Pictures are public: their requests carry no token.
Answer<std::string> product_image(const ApiClient& api, std::int64_t code, std::string_view hash, ImageSize size);
Answer<std::string> announcement_image(const ApiClient& api, const std::string& id, std::string_view hash, bool wide);

using zr_core::Language;
Answer<DownloadedFile> export_order(const ApiClient& api, const std::string& id, ExportFormat format,
                                    Language language);
Answer<DownloadedFile> export_imported(const ApiClient& api, std::int64_t nunota, ExportFormat format,
                                       Language language);
Answer<DownloadedFile> export_draft(const ApiClient& api, const OrderDocument& document, ExportFormat format,
                                    Language language);
Answer<DownloadedFile> export_report(const ApiClient& api, const TableRequest& request, ExportFormat format,
                                     Language language);
Answer<DownloadedFile> order_sheet(const ApiClient& api, Branch branch, bool with_photos);

/// The quoted name in a Content-Disposition header.
std::optional<std::string> attachment_filename(std::string_view header);

}  // namespace files
}  // namespace zr_api
