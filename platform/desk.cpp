#include "desk.h"

#if defined(_WIN32)
#include <windows.h>

#include "shared_library.h"
#include "unicode_text.h"
#else
#include <unistd.h>

#include <climits>

#include "account_entry.h"
#endif

namespace tarnix {

namespace {

#if defined(_WIN32)

using GetUserNameWFunction = BOOL(WINAPI*)(LPWSTR, LPDWORD);

std::string ComputerName() {
  // The name the computer is known by on the network, in its own case,
  // rather than the short capitalised one of old.
  DWORD length = 0;
  GetComputerNameExW(ComputerNameDnsHostname, nullptr, &length);
  std::wstring name(length, L'\0');
  if (!GetComputerNameExW(ComputerNameDnsHostname, name.data(), &length)) return {};
  name.resize(length);
  return Utf8FromWide(name);
}

std::string AccountName() {
  // advapi32 is looked up only here, so the program does not import it.
  SharedLibrary::Failure failure;
  const auto library = SharedLibrary::Open("advapi32.dll", failure);
  const auto getUserName = FindIn<GetUserNameWFunction>(library, "GetUserNameW");
  if (getUserName == nullptr) return {};
  DWORD length = 0;
  getUserName(nullptr, &length);
  std::wstring name(length, L'\0');
  if (length == 0 || !getUserName(name.data(), &length)) return {};
  name.resize(length - 1);  // counted with its terminating null
  return Utf8FromWide(name);
}

#else

std::string ComputerName() {
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::string AccountName() {
  // An account the password database does not know is named by its number.
  const std::optional<AccountEntry> entry = ThisAccountEntry();
  return entry ? entry->name : std::to_string(geteuid());
}

#endif

}  // namespace

Desk ThisDesk() { return {ComputerName(), AccountName()}; }

}  // namespace tarnix
