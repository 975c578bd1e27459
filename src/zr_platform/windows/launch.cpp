/*
 * Opens or prints a document through PowerShell's Start-Process, and hands a URL to rundll32
 * without waiting for it.
 */
#include "zr_platform/launch.h"

#include "zr_base/path.h"
#include "zr_platform/windows/powershell.h"

namespace zr_platform {

zr_base::Result<bool> launch_document(const std::filesystem::path& file, DocumentVerb verb) {
  // Stopping on the error makes PowerShell exit with a nonzero code, which becomes false below.
  const auto script = std::string("Start-Process -FilePath $env:ZR_PRINT_FILE") +
                      (verb == DocumentVerb::Print ? " -Verb Print" : "") + " -ErrorAction Stop";
  return ZR_TRY(run_powershell(script, {{"ZR_PRINT_FILE", zr_base::to_utf8(file)}})) == 0;
}

zr_base::Result<> launch_browser(const std::string& url) {
  return start_process({"rundll32.exe", {"url.dll,FileProtocolHandler", url}});
}

}  // namespace zr_platform
