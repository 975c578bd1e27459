/*
 * Prints a PDF by writing it to a private temporary folder and handing the file to the system.
 * Printing is tried first and opening second. The files stay behind after that, and
 * `remove_printed` clears the same folder later.
 */
#include "zr_desktop/print.h"

#include "zr_base/log.h"
#include "zr_base/path.h"
#include "zr_base/text.h"
#include "zr_desktop/outside.h"
#include "zr_desktop/save.h"
#include "zr_platform/files.h"
#include "zr_platform/folders.h"
#include "zr_session/paths.h"

namespace zr_desktop::print {
namespace {

constexpr auto log_target = "zr_desktop::print";

zr_base::Result<std::filesystem::path> print_folder() {
  return zr_platform::private_temp_folder(zr_session::paths::product_title);
}

zr_base::Result<std::filesystem::path> write_temporary(std::string_view bytes, std::string name) {
  // The check ignores case: "Pedido.PDF" stays as it is, while "Pedido" becomes "Pedido.pdf".
  if (!zr_base::text::ascii_lower(name).ends_with(".pdf")) name += ".pdf";
  const auto file = ZR_TRY(print_folder()) / zr_base::to_path(name);
  ZR_TRY(zr_platform::write_file(file, bytes));
  return file;
}

// False both when the launch fails and when it runs but the document is not taken; only the first
// is logged.
bool launch(const std::filesystem::path& file, zr_platform::DocumentVerb verb) {
  const auto taken = outside().launch_document(file, verb);
  if (!taken) zr_base::log::warn(log_target, "PowerShell did not start", {{"error", taken.error()}});
  return taken.value_or(false);
}

}  // namespace

Printed print_pdf(std::string_view bytes, std::string_view proposed_name) {
  // The name is cleaned before it is joined to the folder, so separators in it cannot lead
  // elsewhere.
  const auto file = write_temporary(bytes, safe_file_name(proposed_name));
  if (!file) {
    zr_base::log::warn(log_target, "the order's PDF was not written to print", {{"error", file.error()}});
    return Printed::Failed;
  }
  if (launch(*file, zr_platform::DocumentVerb::Print)) return Printed::Sent;
  return launch(*file, zr_platform::DocumentVerb::Open) ? Printed::Opened : Printed::Failed;
}

void remove_printed() {
  const auto folder = print_folder();
  if (!folder) return;
  std::error_code error;
  // A folder that cannot be read yields no entries. A file that cannot be removed is logged, and
  // the loop goes on to the next.
  for (const auto& entry : std::filesystem::directory_iterator(*folder, error))
    if (entry.is_regular_file(error) && !std::filesystem::remove(entry.path(), error))
      zr_base::log::warn(log_target, "a printed file was not removed", {{"error", error.message()}});
}

}  // namespace zr_desktop::print
