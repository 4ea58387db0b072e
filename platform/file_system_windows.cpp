// The card record's calls on files, on Windows.
#include <windows.h>

#include "file_system.h"

namespace tarnix {

bool IsThere(const std::filesystem::path& file) { return GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool OtherAccountsMayRead(const std::filesystem::path&) { return false; }

std::filesystem::path TemporaryFolder() {
  wchar_t folder[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
  if (length == 0 || length > MAX_PATH) return {};
  // Without the separator it ends with.
  const std::filesystem::path named(std::wstring(folder, length));
  return named.has_relative_path() ? named.parent_path() : named;
}

std::vector<std::filesystem::path> OwnFilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> names;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((folder / L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    // Not a folder, nor a link or other reparse point.
    if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0) {
      names.emplace_back(found.cFileName);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

bool RemoveFile(const std::filesystem::path& file) {
  const DWORD attributes = GetFileAttributesW(file.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  // The read-only mark keeps a file from being removed, whoever asks.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (DeleteFileW(file.c_str())) return true;
  SetFileAttributesW(file.c_str(), attributes);
  return false;
}

}  // namespace tarnix
