/*
 * Fetches pictures and exported files over `ApiClient::fetch` and gives the body as bytes.
 * Pictures ask for a plain address; the exports and the order sheet go through `download`, which
 * adds the authorization and reads the file's name from the answer's header. `export_url` builds
 * the exports' addresses, and a failed fetch returns at once through `ZR_TRY`. The literal paths
 * with `:id` and the like name the endpoint to `fetch`, while the address holds the real value.
 */
#include "zr_api/files.h"

#include <algorithm>

#include "zr_base/record.h"

namespace zr_api::files {
namespace {

using zr_base::enum_name;

// With a `body` the request carries it, as the JSON of a draft or a report; the other exports
// leave it empty.
Answer<DownloadedFile> download(const ApiClient& api, std::string_view call, const Url& url,
                                std::optional<std::string> body = {}) {
  HttpResponse response = ZR_TRY(api.fetch(call, api.authorize({url.text(), std::move(body)})));
  return DownloadedFile{std::move(response.body), attachment_filename(response.headers["content-disposition"])};
}

Url export_url(const ApiClient& api, const std::vector<std::string>& segments, ExportFormat format, Language language) {
  return api.endpoint(segments)
      .with_segments({"export"})
      .with_query("format", enum_name(format))
      .with_query("lang", enum_name(language));
}

}  // namespace

Answer<std::string> product_image(const ApiClient& api, std::int64_t code, std::string_view hash, ImageSize size) {
  Url url = api.endpoint({"api", "products", std::to_string(code), "image"}).with_query("v", hash);
  // `Full` is 0 and sends no width at all, whereas `Small` sends w=96.
  if (size != ImageSize::Full) url = url.with_query("w", std::to_string(static_cast<int>(size)));
  return ZR_TRY(api.fetch("/api/products/:code/image", {url.text()})).body;
}

Answer<std::string> announcement_image(const ApiClient& api, const std::string& id, std::string_view hash, bool wide) {
  Url url = api.endpoint({"api", "announcements", id, "image"}).with_query("v", hash);
  if (wide) url = url.with_query("variant", "wide");
  return ZR_TRY(api.fetch("/api/announcements/:id/image", {url.text()})).body;
}

Answer<DownloadedFile> export_order(const ApiClient& api, const std::string& id, ExportFormat format,
                                    Language language) {
  return download(api, "/api/orders/:id/export", export_url(api, {"api", "orders", id}, format, language));
}

Answer<DownloadedFile> export_imported(const ApiClient& api, std::int64_t nunota, ExportFormat format,
                                       Language language) {
  return download(api, "/api/orders/imported/:nunota/export",
                  export_url(api, {"api", "orders", "imported", std::to_string(nunota)}, format, language));
}

// A draft is exported from the document itself, sent as the body, so no id is in the address.
Answer<DownloadedFile> export_draft(const ApiClient& api, const OrderDocument& document, ExportFormat format,
                                    Language language) {
  return download(api, "/api/orders/export", export_url(api, {"api", "orders"}, format, language),
                  zr_base::to_json_text(document));
}

Answer<DownloadedFile> export_report(const ApiClient& api, const TableRequest& request, ExportFormat format,
                                     Language language) {
  return download(api, "/api/reports/export", export_url(api, {"api", "reports"}, format, language),
                  zr_base::to_json_text(request));
}

Answer<DownloadedFile> order_sheet(const ApiClient& api, Branch branch, bool with_photos) {
  const Url url = api.endpoint({"api", "order-sheets", std::string(enum_name(branch))});
  return download(api, "/api/order-sheets/:branch", with_photos ? url.with_query("photos", "1") : url);
}

std::optional<std::string> attachment_filename(std::string_view header) {
  constexpr std::string_view opening = "filename=\"";
  const auto start = header.find(opening);
  // One byte outside tab and printable ASCII, anywhere in the header, gives no name, even when it
  // stands after the closing quote.
  if (start == header.npos || !std::ranges::all_of(header, [](char c) { return c == '\t' || (c >= ' ' && c <= '~'); }))
    return std::nullopt;
  const auto rest = header.substr(start + opening.size());
  const auto length = rest.find('"');
  // From `attachment; filename="order.pdf"` the rest is `order.pdf"`, whose quote is at 9, so nine
  // characters are kept. An unclosed or empty name gives none.
  return length == rest.npos || length == 0 ? std::nullopt : std::optional(std::string(rest.substr(0, length)));
}

}  // namespace zr_api::files
