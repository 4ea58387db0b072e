/*
 * Finds the folder for this account's own data and builds the card record's default path under it.
 * On Windows the folder comes from shell functions looked up at run time. Elsewhere it comes from
 * the environment, falling back to the account entry's home. Any route that ends in an empty
 * folder makes DefaultCardRecordPath throw rather than return a relative path.
 */
#include "card_record_location.h"

#include "card_journal.h"

#if defined(_WIN32)
#include <windows.h>
// FOLDERID_LocalAppData, defined here.
#include <initguid.h>

#include <knownfolders.h>

#include "shared_library.h"
#else
#include <cstdlib>

#include "account_entry.h"
#endif

namespace tarnix {

namespace {

#if defined(_WIN32)

constexpr std::string_view kOwnFolder = "Tarnix";

using SHGetKnownFolderPathFunction = HRESULT(WINAPI*)(REFGUID, DWORD, HANDLE, PWSTR*);
using CoTaskMemFreeFunction = void(WINAPI*)(LPVOID);

// shell32 and ole32 are looked up only here, so the program does not import
// them.
std::filesystem::path DataFolder() {
  SharedLibrary::Failure failure;
  const auto shell = SharedLibrary::Open("shell32.dll", failure);
  const auto com = SharedLibrary::Open("ole32.dll", failure);
  const auto knownFolder = FindIn<SHGetKnownFolderPathFunction>(shell, "SHGetKnownFolderPath");
  const auto free = FindIn<CoTaskMemFreeFunction>(com, "CoTaskMemFree");
  // If either function is missing, the path stays empty, which DefaultCardRecordPath reports as a
  // JournalError.
  if (knownFolder == nullptr || free == nullptr) return {};
  PWSTR folder = nullptr;
  const HRESULT found = knownFolder(FOLDERID_LocalAppData, 0, nullptr, &folder);
  std::filesystem::path path = SUCCEEDED(found) ? std::filesystem::path(folder) : std::filesystem::path();
  // The buffer is freed only after the path has copied its text.
  free(folder);
  return path;
}

#else

constexpr std::string_view kOwnFolder = "tarnix";

std::filesystem::path HomeFolder() {
  // An unset or empty HOME falls back to the account entry; no entry gives an empty path.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  const std::optional<AccountEntry> entry = ThisAccountEntry();
  return entry ? std::filesystem::path(entry->home) : std::filesystem::path();
}

std::filesystem::path DataFolder() {
  // The XDG base directories take only an absolute path.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && *data == '/') return data;
  const std::filesystem::path home = HomeFolder();
  // A relative home also gives an empty path; HOME=/home/op gives /home/op/.local/share, so the
  // record lands at /home/op/.local/share/tarnix/card-record.csv.
  return home.is_absolute() ? home / ".local" / "share" : std::filesystem::path();
}

#endif

}  // namespace

std::filesystem::path DefaultCardRecordPath() {
  const std::filesystem::path folder = DataFolder();
  if (folder.empty()) {
    throw JournalError(JournalError::Place::CardRecord, std::string(kCardRecordFileName),
                       "the system names no folder for this account's own data");
  }
  return folder / kOwnFolder / kCardRecordFileName;
}

}  // namespace tarnix
