// libzip's functions that the program calls, each handed on to libzip, which is loaded when the first of them is
// called rather than before the program starts: it reads only the workbooks that a user opens, and it brings libbz2
// with it, which the first frame would otherwise wait for too. Elsewhere the program is linked with libzip.

#include <zip.h>

#include "zr_base/log.h"
#include "zr_platform/linux/loaded_library.h"

namespace zr_platform {
namespace {

struct Zip {
  decltype(&zip_source_buffer_create) source_buffer_create;
  decltype(&zip_source_free) source_free;
  decltype(&zip_open_from_source) open_from_source;
  decltype(&zip_discard) discard;
  decltype(&zip_fopen) fopen;
  decltype(&zip_fread) fread;
  decltype(&zip_fclose) fclose;
};

/// None when libzip cannot be loaded.
const Zip* zip() {
  static const zr_base::Result<Zip> loaded = [] {
    auto found = load_functions("libzip.so.4", symbol(&Zip::source_buffer_create, "zip_source_buffer_create"),
                                symbol(&Zip::source_free, "zip_source_free"),
                                symbol(&Zip::open_from_source, "zip_open_from_source"),
                                symbol(&Zip::discard, "zip_discard"), symbol(&Zip::fopen, "zip_fopen"),
                                symbol(&Zip::fread, "zip_fread"), symbol(&Zip::fclose, "zip_fclose"));
    if (!found) zr_base::log::error("zr_platform", "libzip does not load", {{"error", found.error()}});
    return found;
  }();
  return loaded ? &*loaded : nullptr;
}

/// Without libzip nothing is opened, and every call fails as libzip's own does when it is handed nothing.
template <auto function, class Failure, class... Arguments>
auto call(Failure failure, Arguments... arguments) {
  const Zip* library = zip();
  return library ? (library->*function)(arguments...) : failure;
}

}  // namespace
}  // namespace zr_platform

using zr_platform::call;
using zr_platform::Zip;

zip_source_t* zip_source_buffer_create(const void* data, zip_uint64_t length, int free_it, zip_error_t* error) {
  return call<&Zip::source_buffer_create>(static_cast<zip_source_t*>(nullptr), data, length, free_it, error);
}

void zip_source_free(zip_source_t* source) {
  if (const Zip* library = zr_platform::zip()) library->source_free(source);
}

zip_t* zip_open_from_source(zip_source_t* source, int flags, zip_error_t* error) {
  return call<&Zip::open_from_source>(static_cast<zip_t*>(nullptr), source, flags, error);
}

void zip_discard(zip_t* archive) {
  if (const Zip* library = zr_platform::zip()) library->discard(archive);
}

zip_file_t* zip_fopen(zip_t* archive, const char* name, zip_flags_t flags) {
  return call<&Zip::fopen>(static_cast<zip_file_t*>(nullptr), archive, name, flags);
}

zip_int64_t zip_fread(zip_file_t* file, void* into, zip_uint64_t length) {
  return call<&Zip::fread>(zip_int64_t{-1}, file, into, length);
}

int zip_fclose(zip_file_t* file) { return call<&Zip::fclose>(ZIP_ER_INVAL, file); }
