#include "zr_platform/secrets.h"

#include "zr_platform/windows/win32.h"

#include <wincred.h>

namespace zr_platform {
namespace {

using zr_base::fail;

/// Windows' limit. The text is kept as UTF-8, so that twice as long a token fits as would in UTF-16.
constexpr std::size_t longest_secret = 2560;

std::wstring target_of(const SecretName& name) { return widen(name.user + '.' + name.service); }

}  // namespace

zr_base::Result<std::optional<std::string>> read_secret(const SecretName& name) {
  const auto target = target_of(name);
  CREDENTIALW* found = nullptr;
  if (!CredReadW(target.c_str(), CRED_TYPE_GENERIC, 0, &found)) {
    if (GetLastError() == ERROR_NOT_FOUND) return std::nullopt;
    return fail(error_text());
  }
  const std::unique_ptr<CREDENTIALW, Releaser<CredFree>> held(found);
  return std::string(found->CredentialBlob, found->CredentialBlob + found->CredentialBlobSize);
}

zr_base::Result<> write_secret(const SecretName& name, const std::string& text) {
  if (text.size() > longest_secret) return fail("the text is longer than a credential can hold");
  auto target = target_of(name);
  auto user = widen(name.user);
  CREDENTIALW credential{};
  credential.Type = CRED_TYPE_GENERIC;
  credential.TargetName = target.data();
  credential.UserName = user.data();
  credential.CredentialBlob = reinterpret_cast<BYTE*>(const_cast<char*>(text.data()));
  credential.CredentialBlobSize = text.size();
  // A store's key must not roam: another machine's would come back over it.
  credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
  if (!CredWriteW(&credential, 0)) return fail(error_text());
  return {};
}

zr_base::Result<> remove_secret(const SecretName& name) {
  const auto target = target_of(name);
  if (!CredDeleteW(target.c_str(), CRED_TYPE_GENERIC, 0) && GetLastError() != ERROR_NOT_FOUND)
    return fail(error_text());
  return {};
}

}  // namespace zr_platform
