#include "reader_library_location.h"

#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tarnix {

namespace {

#if defined(_WIN32)
// A folder the system reports through a call that takes a buffer and
// returns the length it needs.
template <typename Call>
std::filesystem::path SystemFolder(Call call) {
  std::wstring folder(MAX_PATH, L'\0');
  UINT length = call(folder.data(), static_cast<UINT>(folder.size()));
  if (length >= folder.size()) {
    folder.resize(length);
    length = call(folder.data(), static_cast<UINT>(folder.size()));
  }
  folder.resize(length < folder.size() ? length : 0);
  return folder;
}
#endif

}  // namespace

std::filesystem::path ProgramFolder() {
#if defined(_WIN32)
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      return std::filesystem::path(path).parent_path();
    }
    path.resize(path.size() * 2);
  }
#else
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::filesystem::path() : program.parent_path();
#endif
}

ReaderLibraryLocation ReaderLibraryLocationFor(const std::filesystem::path& programFolder) {
#if defined(_WIN32)
  // A 32-bit program on 64-bit Windows is shown the 32-bit system folder
  // under the name of the system folder.
  ReaderLibraryLocation location{"MF1.dll", {}, {}, false};
  for (const std::filesystem::path& folder :
       {programFolder, SystemFolder(GetSystemDirectoryW), SystemFolder(GetWindowsDirectoryW)}) {
    if (!folder.empty()) location.folders.push_back(folder);
  }
  return location;
#else
  // Without the program's own path the system's search is all there is.
  ReaderLibraryLocation location{"libMF1.so", {}};
  if (!programFolder.empty()) {
    location.folders.push_back(programFolder);
    location.fallbackFolders.push_back((programFolder / TARNIX_BUNDLED_READER_DIR).lexically_normal());
  }
  return location;
#endif
}

ReaderLibraryLocation DefaultReaderLibraryLocation() { return ReaderLibraryLocationFor(ProgramFolder()); }

std::vector<std::filesystem::path> CandidatePaths(const ReaderLibraryLocation& location) {
  std::vector<std::filesystem::path> paths;
  for (const std::filesystem::path& folder : location.folders) paths.push_back(folder / location.fileName);
  if (location.systemSearch) paths.emplace_back(location.fileName);
  for (const std::filesystem::path& folder : location.fallbackFolders) paths.push_back(folder / location.fileName);
  return paths;
}

}  // namespace tarnix
