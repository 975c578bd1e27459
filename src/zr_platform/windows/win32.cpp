/*
 * Converts text between UTF-8 and UTF-16, words system errors, and ties objects to the current
 * user. For the last, only_this_user builds the descriptor that new objects get, and
 * owned_by_this_user compares an existing object's owner with the process's token. Both work on
 * identifiers in their text form.
 */
#include "zr_platform/windows/win32.h"

#include <aclapi.h>
#include <sddl.h>

#include <fmt/format.h>

#include "zr_base/text.h"

namespace zr_platform {
namespace {

std::wstring sid_text(PSID sid) {
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(sid, &text)) return {};
  return LocalMemory<wchar_t>(text).get();
}

/// For TokenUser and TokenOwner, whose records both begin with the identifier's address. Empty on failure.
std::wstring token_sid(TOKEN_INFORMATION_CLASS which) {
  HANDLE opened = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) return {};
  const Handle token(opened);
  struct {
    PSID sid;
    // The identifier's bytes are written behind the address that points to them, so there must be
    // room for the longest.
    BYTE rest[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
  } record;
  DWORD size = 0;
  return GetTokenInformation(token.get(), which, &record, sizeof record, &size) ? sid_text(record.sid) : std::wstring();
}

}  // namespace

std::wstring widen(std::string_view utf8) {
  // UTF-16 never needs more units than UTF-8 has bytes, so one call is enough; the text is then
  // cut to the count written.
  std::wstring wide(utf8.size(), L'\0');
  wide.resize(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), std::ssize(utf8), wide.data(), std::ssize(wide)));
  return wide;
}

std::optional<std::string> narrow(std::wstring_view utf16) {
  // One unit takes at most three bytes, as the euro sign does; a surrogate pair takes four of its
  // six.
  std::string text(utf16.size() * 3, '\0');
  text.resize(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), std::ssize(utf16), text.data(),
                                  std::ssize(text), nullptr, nullptr));
  if (text.empty() && !utf16.empty()) return std::nullopt;
  return text;
}

std::string error_text(DWORD code) {
  wchar_t message[512];
  const auto size = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                   message, std::size(message), nullptr);
  // System messages end in a line break, which is trimmed: "Access is denied. (error 5)".
  return fmt::format("{} (error {})", zr_base::text::trim(narrow({message, size}).value_or("")), code);
}

zr_base::Result<LocalMemory<void>> only_this_user() {
  const auto user = token_sid(TokenUser);
  // Names the owner, shuts out inherited entries with P, and gives full access to this user alone,
  // passed on to files and folders made inside.
  const auto definition = L"O:" + user + L"D:P(A;OICI;FA;;;" + user + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(definition.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
    return zr_base::fail(error_text());
  return LocalMemory<void>(descriptor);
}

bool owned_by_this_user(HANDLE object) {
  PSID owner = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetSecurityInfo(object, SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr, nullptr,
                      &descriptor) != ERROR_SUCCESS)
    return false;
  // `owner` points into the descriptor, which must therefore live until the text is made.
  const LocalMemory<void> held(descriptor);
  const auto found = sid_text(owner);
  // What an elevated process makes belongs to its group.
  return !found.empty() && (found == token_sid(TokenUser) || found == token_sid(TokenOwner));
}

}  // namespace zr_platform
