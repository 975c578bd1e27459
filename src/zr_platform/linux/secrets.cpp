#include "zr_platform/secrets.h"

#include <libsecret/secret.h>

namespace zr_platform {
namespace {

using zr_base::fail;

const SecretSchema schema{
    "org.freedesktop.Secret.Generic",
    SECRET_SCHEMA_NONE,
    {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING}, {"username", SECRET_SCHEMA_ATTRIBUTE_STRING}},
};

constexpr const char* locked = "the keyring is locked";

/// Looking up and clearing both pass over a locked entry in silence; only a search tells it from a missing one.
zr_base::Result<bool> exists(const SecretName& name) {
  g_autoptr(GError) error = nullptr;
  GList* found = secret_password_search_sync(&schema, SECRET_SEARCH_NONE, nullptr, &error, "service",
                                             name.service.c_str(), "username", name.user.c_str(), nullptr);
  if (error) return fail(std::string(error->message));
  const bool any = found != nullptr;
  g_list_free_full(found, g_object_unref);
  return any;
}

}  // namespace

zr_base::Result<std::optional<std::string>> read_secret(const SecretName& name) {
  g_autoptr(GError) error = nullptr;
  gchar* found = secret_password_lookup_sync(&schema, nullptr, &error, "service", name.service.c_str(), "username",
                                             name.user.c_str(), nullptr);
  if (error) return fail(std::string(error->message));
  if (!found) {
    if (ZR_TRY(exists(name))) return fail(locked);
    return std::nullopt;
  }
  std::string text = found;
  secret_password_free(found);
  return text;
}

zr_base::Result<> write_secret(const SecretName& name, const std::string& text) {
  g_autoptr(GError) error = nullptr;
  const auto label = name.service + ": " + name.user;
  if (secret_password_store_sync(&schema, SECRET_COLLECTION_DEFAULT, label.c_str(), text.c_str(), nullptr, &error,
                                 "service", name.service.c_str(), "username", name.user.c_str(), nullptr))
    return {};
  return fail(std::string(error ? error->message : locked));
}

zr_base::Result<> remove_secret(const SecretName& name) {
  g_autoptr(GError) error = nullptr;
  secret_password_clear_sync(&schema, nullptr, &error, "service", name.service.c_str(), "username", name.user.c_str(),
                             nullptr);
  if (error) return fail(std::string(error->message));
  if (ZR_TRY(exists(name))) return fail(locked);
  return {};
}

}  // namespace zr_platform
