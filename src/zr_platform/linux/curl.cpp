// libcurl's functions that the program calls, each handed on to libcurl, which is loaded when the first of them is
// called rather than before the program starts: with TLS, HTTP/2, name lookups and the rest it needs some thirty
// libraries, and the first frame needs none of them. Elsewhere the program is linked with libcurl itself.

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

#include "zr_base/log.h"
#include "zr_platform/linux/loaded_library.h"

namespace zr_platform {
namespace {

struct Curl {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_pause) easy_pause;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_multi_init) multi_init;
  decltype(&curl_multi_cleanup) multi_cleanup;
  decltype(&curl_multi_add_handle) multi_add_handle;
  decltype(&curl_multi_remove_handle) multi_remove_handle;
  decltype(&curl_multi_perform) multi_perform;
  decltype(&curl_multi_poll) multi_poll;
  decltype(&curl_multi_wakeup) multi_wakeup;
  decltype(&curl_multi_info_read) multi_info_read;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_url) url;
  decltype(&curl_url_cleanup) url_cleanup;
  decltype(&curl_url_set) url_set;
  decltype(&curl_url_get) url_get;
  decltype(&curl_free) free;
};

zr_base::Result<Curl> load() {
  return load_functions(
      "libcurl.so.4", symbol(&Curl::global_init, "curl_global_init"), symbol(&Curl::easy_init, "curl_easy_init"),
      symbol(&Curl::easy_cleanup, "curl_easy_cleanup"), symbol(&Curl::easy_setopt, "curl_easy_setopt"),
      symbol(&Curl::easy_getinfo, "curl_easy_getinfo"), symbol(&Curl::easy_perform, "curl_easy_perform"),
      symbol(&Curl::easy_pause, "curl_easy_pause"), symbol(&Curl::easy_strerror, "curl_easy_strerror"),
      symbol(&Curl::multi_init, "curl_multi_init"), symbol(&Curl::multi_cleanup, "curl_multi_cleanup"),
      symbol(&Curl::multi_add_handle, "curl_multi_add_handle"),
      symbol(&Curl::multi_remove_handle, "curl_multi_remove_handle"),
      symbol(&Curl::multi_perform, "curl_multi_perform"), symbol(&Curl::multi_poll, "curl_multi_poll"),
      symbol(&Curl::multi_wakeup, "curl_multi_wakeup"), symbol(&Curl::multi_info_read, "curl_multi_info_read"),
      symbol(&Curl::slist_append, "curl_slist_append"), symbol(&Curl::slist_free_all, "curl_slist_free_all"),
      symbol(&Curl::url, "curl_url"), symbol(&Curl::url_cleanup, "curl_url_cleanup"),
      symbol(&Curl::url_set, "curl_url_set"), symbol(&Curl::url_get, "curl_url_get"), symbol(&Curl::free, "curl_free"));
}

/// None when libcurl cannot be loaded.
const Curl* curl() {
  static const zr_base::Result<Curl> loaded = [] {
    auto found = load();
    if (!found) zr_base::log::error("zr_platform", "libcurl does not load", {{"error", found.error()}});
    return found;
  }();
  return loaded ? &*loaded : nullptr;
}

/// Without libcurl nothing is made, and every call fails as libcurl's own does when it is handed nothing.
template <auto function, class Failure, class... Arguments>
auto call(Failure failure, Arguments... arguments) {
  const Curl* library = curl();
  return library ? (library->*function)(arguments...) : failure;
}

/// What only libcurl can have made.
template <auto function, class Made>
void release(Made made) {
  if (const Curl* library = curl()) (library->*function)(made);
}

}  // namespace
}  // namespace zr_platform

using zr_platform::call;
using zr_platform::Curl;
using zr_platform::release;

CURLcode curl_global_init(long flags) { return call<&Curl::global_init>(CURLE_FAILED_INIT, flags); }

CURL* curl_easy_init() { return call<&Curl::easy_init>(static_cast<CURL*>(nullptr)); }

void curl_easy_cleanup(CURL* handle) { release<&Curl::easy_cleanup>(handle); }

// The option before the values is an enum, which C++ counts as promoted (to int) and so warns of in va_start. Its
// declaration is libcurl's, and every ABI passes that enum as the int it is held in, as libcurl itself reads it.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif

/// The value's type follows from the option's number, as libcurl itself reads it.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
  std::va_list values;
  va_start(values, option);
  CURLcode code = CURLE_BAD_FUNCTION_ARGUMENT;
  if (option < CURLOPTTYPE_OBJECTPOINT)
    code = call<&Curl::easy_setopt>(code, handle, option, va_arg(values, long));
  else if (option < CURLOPTTYPE_FUNCTIONPOINT || option >= CURLOPTTYPE_BLOB)
    code = call<&Curl::easy_setopt>(code, handle, option, va_arg(values, void*));
  else if (option < CURLOPTTYPE_OFF_T)
    code = call<&Curl::easy_setopt>(code, handle, option, va_arg(values, void (*)()));
  else
    code = call<&Curl::easy_setopt>(code, handle, option, va_arg(values, curl_off_t));
  va_end(values);
  return code;
}

/// Every kind of information is written through a pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
  std::va_list values;
  va_start(values, info);
  const CURLcode code = call<&Curl::easy_getinfo>(CURLE_BAD_FUNCTION_ARGUMENT, handle, info, va_arg(values, void*));
  va_end(values);
  return code;
}

CURLcode curl_easy_perform(CURL* handle) { return call<&Curl::easy_perform>(CURLE_BAD_FUNCTION_ARGUMENT, handle); }

CURLcode curl_easy_pause(CURL* handle, int bitmask) {
  return call<&Curl::easy_pause>(CURLE_BAD_FUNCTION_ARGUMENT, handle, bitmask);
}

const char* curl_easy_strerror(CURLcode code) { return call<&Curl::easy_strerror>("libcurl does not load", code); }

CURLM* curl_multi_init() { return call<&Curl::multi_init>(static_cast<CURLM*>(nullptr)); }

CURLMcode curl_multi_cleanup(CURLM* multi) { return call<&Curl::multi_cleanup>(CURLM_BAD_HANDLE, multi); }

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* handle) {
  return call<&Curl::multi_add_handle>(CURLM_BAD_HANDLE, multi, handle);
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* handle) {
  return call<&Curl::multi_remove_handle>(CURLM_BAD_HANDLE, multi, handle);
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
  return call<&Curl::multi_perform>(CURLM_BAD_HANDLE, multi, running);
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeout_ms, int* ready) {
  return call<&Curl::multi_poll>(CURLM_BAD_HANDLE, multi, extra, count, timeout_ms, ready);
}

CURLMcode curl_multi_wakeup(CURLM* multi) { return call<&Curl::multi_wakeup>(CURLM_BAD_HANDLE, multi); }

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
  return call<&Curl::multi_info_read>(static_cast<CURLMsg*>(nullptr), multi, left);
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
  return call<&Curl::slist_append>(static_cast<curl_slist*>(nullptr), list, text);
}

void curl_slist_free_all(curl_slist* list) { release<&Curl::slist_free_all>(list); }

CURLU* curl_url() { return call<&Curl::url>(static_cast<CURLU*>(nullptr)); }

void curl_url_cleanup(CURLU* url) { release<&Curl::url_cleanup>(url); }

CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* text, unsigned int flags) {
  return call<&Curl::url_set>(CURLUE_BAD_HANDLE, url, part, text, flags);
}

CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** text, unsigned int flags) {
  return call<&Curl::url_get>(CURLUE_BAD_HANDLE, url, part, text, flags);
}

void curl_free(void* pointer) { release<&Curl::free>(pointer); }
