#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "reader_library_location.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace tarnix {
namespace {

using Paths = std::vector<std::filesystem::path>;

TEST(ReaderLibraryLocationTest, CandidatesAreTheFoldersThenTheSystemSearchThenTheFallbacks) {
  const struct {
    ReaderLibraryLocation location;
    Paths expected;
  } cases[] = {
      {{"libMF1.so", {}}, {"libMF1.so"}},
      {{"libMF1.so", {"/opt/a", "/opt/b"}}, {"/opt/a/libMF1.so", "/opt/b/libMF1.so", "libMF1.so"}},
      {{"libMF1.so", {}, {"/usr/lib/tarnix"}}, {"libMF1.so", "/usr/lib/tarnix/libMF1.so"}},
      {{"libMF1.so", {"/opt/bin"}, {"/opt/lib/tarnix", "/srv"}},
       {"/opt/bin/libMF1.so", "libMF1.so", "/opt/lib/tarnix/libMF1.so", "/srv/libMF1.so"}},
      {{"MF1.dll", {"/opt/a", "/opt/b"}, {}, false}, {"/opt/a/MF1.dll", "/opt/b/MF1.dll"}},
  };
  for (const auto& [location, expected] : cases) {
    EXPECT_EQ(CandidatePaths(location), expected);
  }
}

#if defined(_WIN32)
// The folder of this program as the system names the process's image,
// found otherwise than the code under test finds it.
std::filesystem::path ImageFolder() {
  std::wstring image(32768, L'\0');
  DWORD size = static_cast<DWORD>(image.size());
  if (!QueryFullProcessImageNameW(GetCurrentProcess(), 0, image.data(), &size)) return {};
  image.resize(size);
  return std::filesystem::path(image).parent_path();
}

// Beside the program, then the system folders, each by full path: nothing
// is left to Windows' own search, which would try the current folder.
TEST(ReaderLibraryLocationTest, ProgramLooksBesideItselfThenInTheSystemFolders) {
  const Paths candidates = CandidatePaths(DefaultReaderLibraryLocation());
  ASSERT_EQ(candidates.size(), 3U);
  const std::filesystem::path imageFolder = ImageFolder();
  ASSERT_FALSE(imageFolder.empty());
  EXPECT_TRUE(std::filesystem::equivalent(candidates[0].parent_path(), imageFolder))
      << candidates[0] << " is not in " << imageFolder;
  for (const std::filesystem::path& candidate : candidates) {
    EXPECT_TRUE(candidate.is_absolute()) << candidate;
    EXPECT_EQ(candidate.filename(), "MF1.dll");
  }
  EXPECT_TRUE(std::filesystem::exists(candidates[1].parent_path() / "kernel32.dll")) << candidates[1];
}
#else
// Beside the program first, then where the system installs libraries, and
// last the simulated reader an installation bundles in its own lib/ folder.
TEST(ReaderLibraryLocationTest, ProgramLooksBesideItselfThenSystemThenInItsInstallation) {
  const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  const std::filesystem::path bundled = (folder / TARNIX_BUNDLED_READER_DIR).lexically_normal();

  EXPECT_EQ(CandidatePaths(DefaultReaderLibraryLocation()),
            (Paths{folder / "libMF1.so", "libMF1.so", bundled / "libMF1.so"}));
  // Out of the program's folder into the installation's lib/<folder>.
  EXPECT_EQ(bundled.parent_path().parent_path(), folder.parent_path());
}
#endif

}  // namespace
}  // namespace tarnix
