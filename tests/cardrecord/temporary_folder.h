#pragma once

#include <filesystem>
#include <system_error>

#include "environment.h"
#include "path_text.h"
#include "scratch_folder.h"

namespace tarnix {

// The account's temporary folder, as the system names it to this program,
// is a scratch folder of its own while this lives: what the program leaves
// there is the test's alone, and gone afterwards.
class OwnTemporaryFolder {
 public:
  OwnTemporaryFolder() = default;
  ~OwnTemporaryFolder() {
    // Windows removes no file marked read-only, as copies of the record are.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_.path(), ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  OwnTemporaryFolder(const OwnTemporaryFolder&) = delete;
  OwnTemporaryFolder& operator=(const OwnTemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  ScratchFolder folder_{"temporary"};
#if defined(_WIN32)
  // GetTempPathW looks at it first.
  Variable variable_{"TMP", PathText(folder_.path())};
#else
  Variable variable_{"TMPDIR", PathText(folder_.path())};
#endif
};

}  // namespace tarnix
