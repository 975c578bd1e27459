#include "zr_platform/secrets.h"

#include <libsecret/secret.h>

#include "zr_platform/linux/loaded_library.h"

namespace zr_platform {
namespace {

using zr_base::fail;

const SecretSchema schema{
    "org.freedesktop.Secret.Generic",
    SECRET_SCHEMA_NONE,
    {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"username", SECRET_SCHEMA_ATTRIBUTE_STRING}},
};

constexpr const char* locked = "the keyring is locked";

/// libsecret and the two dozen libraries it needs are loaded at the first use of the secret store, which the kept
/// session's reading makes beside the window's making, rather than before the program starts.
struct SecretService {
  decltype(&secret_password_lookup_sync) lookup;
  decltype(&secret_password_search_sync) search;
  decltype(&secret_password_store_sync) store;
  decltype(&secret_password_clear_sync) clear;
  decltype(&secret_password_free) free_password;
  decltype(&g_list_free_full) free_list;
  decltype(&g_object_unref) unref;
  decltype(&g_error_free) free_error;
};

zr_base::Result<SecretService> load() {
  return load_functions("libsecret-1.so.0", symbol(&SecretService::lookup, "secret_password_lookup_sync"),
                        symbol(&SecretService::search, "secret_password_search_sync"),
                        symbol(&SecretService::store, "secret_password_store_sync"),
                        symbol(&SecretService::clear, "secret_password_clear_sync"),
                        symbol(&SecretService::free_password, "secret_password_free"),
                        symbol(&SecretService::free_list, "g_list_free_full"),
                        symbol(&SecretService::unref, "g_object_unref"),
                        symbol(&SecretService::free_error, "g_error_free"));
}

zr_base::Result<const SecretService*> service() {
  static const zr_base::Result<SecretService> loaded = load();
  if (!loaded) return fail("the secret service's library does not load: " + loaded.error());
  return &*loaded;
}

/// A failure that libsecret reports, as text, and freed.
class Failure {
 public:
  explicit Failure(const SecretService& service) : service_(service) {}
  Failure(const Failure&) = delete;
  Failure& operator=(const Failure&) = delete;
  ~Failure() {
    if (error_) service_.free_error(error_);
  }

  GError** out() { return &error_; }
  explicit operator bool() const { return error_ != nullptr; }
  std::string text() const { return error_ ? error_->message : locked; }

 private:
  const SecretService& service_;
  GError* error_ = nullptr;
};

/// Looking up and clearing both pass over a locked entry in silence; only a search tells it from a missing one.
zr_base::Result<bool> exists(const SecretService& secrets, const SecretName& name) {
  Failure error(secrets);
  GList* found = secrets.search(&schema, SECRET_SEARCH_NONE, nullptr, error.out(), "service", name.service.c_str(),
                                "username", name.user.c_str(), nullptr);
  if (error) return fail(error.text());
  const bool any = found != nullptr;
  secrets.free_list(found, secrets.unref);
  return any;
}

}  // namespace

zr_base::Result<std::optional<std::string>> read_secret(const SecretName& name) {
  const SecretService& secrets = *ZR_TRY(service());
  Failure error(secrets);
  gchar* found = secrets.lookup(&schema, nullptr, error.out(), "service", name.service.c_str(), "username",
                                name.user.c_str(), nullptr);
  if (error) return fail(error.text());
  if (!found) {
    if (ZR_TRY(exists(secrets, name))) return fail(locked);
    return std::nullopt;
  }
  std::string text = found;
  secrets.free_password(found);
  return text;
}

zr_base::Result<> write_secret(const SecretName& name, const std::string& text) {
  const SecretService& secrets = *ZR_TRY(service());
  Failure error(secrets);
  const auto label = name.service + ": " + name.user;
  if (secrets.store(&schema, SECRET_COLLECTION_DEFAULT, label.c_str(), text.c_str(), nullptr, error.out(), "service",
                    name.service.c_str(), "username", name.user.c_str(), nullptr))
    return {};
  return fail(error.text());
}

zr_base::Result<> remove_secret(const SecretName& name) {
  const SecretService& secrets = *ZR_TRY(service());
  Failure error(secrets);
  secrets.clear(&schema, nullptr, error.out(), "service", name.service.c_str(), "username", name.user.c_str(), nullptr);
  if (error) return fail(error.text());
  if (ZR_TRY(exists(secrets, name))) return fail(locked);
  return {};
}

}  // namespace zr_platform
