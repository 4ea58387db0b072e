#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tarnix {

// Where the reader library is looked for.
struct ReaderLibraryLocation {
  std::string fileName;
  // Tried in order, by full path, before anything else.
  std::vector<std::filesystem::path> folders;
  // Tried in order after the system's own library search.
  std::vector<std::filesystem::path> fallbackFolders = {};
  // Whether the bare file name goes through the system's own search between
  // the two. Never on Windows, whose search includes the current folder.
  bool systemSearch = true;
};

// The folder of the running program; empty when the system will not say.
std::filesystem::path ProgramFolder();

// Where the program looks. On Windows "MF1.dll" in the program's folder,
// then in the system folders, each by full path, so that a library lying in
// whatever folder the program was started from is never loaded. Elsewhere
// "libMF1.so" in the program's folder, then through the system's search,
// where a real reader's library is installed, and last in the folder of the
// installation that bundles the simulated reader (lib/tarnix beside the
// program's bin).
ReaderLibraryLocation DefaultReaderLibraryLocation();
ReaderLibraryLocation ReaderLibraryLocationFor(const std::filesystem::path& programFolder);

// The paths to try, in order: the file in each folder, the bare file name for
// the system's search, then the file in each fallback folder.
std::vector<std::filesystem::path> CandidatePaths(const ReaderLibraryLocation& location);

}  // namespace tarnix
