#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "scratch_folder.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <cstdlib>
#endif

namespace tarnix {

// The account's temporary folder, as the system names it to this program,
// is a scratch folder of its own while this lives: what the program leaves
// there is the test's alone, and gone afterwards.
class OwnTemporaryFolder {
 public:
  OwnTemporaryFolder() {
#if defined(_WIN32)
    std::wstring old(32768, L'\0');
    const DWORD length = GetEnvironmentVariableW(kVariable, old.data(), static_cast<DWORD>(old.size()));
    if (length > 0) old_ = old.substr(0, length);
    SetEnvironmentVariableW(kVariable, folder_.path().c_str());
#else
    if (const char* old = std::getenv(kVariable)) old_ = old;
    setenv(kVariable, folder_.path().c_str(), 1);
#endif
  }
  ~OwnTemporaryFolder() {
    // Windows removes no file marked read-only, as copies of the record are.
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder_.path(), ignored)) {
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_write,
                                   std::filesystem::perm_options::add, ignored);
    }
#if defined(_WIN32)
    SetEnvironmentVariableW(kVariable, old_ ? old_->c_str() : nullptr);
#else
    if (old_) {
      setenv(kVariable, old_->c_str(), 1);
    } else {
      unsetenv(kVariable);
    }
#endif
  }
  OwnTemporaryFolder(const OwnTemporaryFolder&) = delete;
  OwnTemporaryFolder& operator=(const OwnTemporaryFolder&) = delete;

  const std::filesystem::path& path() const { return folder_.path(); }

 private:
  ScratchFolder folder_{"temporary"};
#if defined(_WIN32)
  // GetTempPathW looks at it first.
  static constexpr const wchar_t* kVariable = L"TMP";
  std::optional<std::wstring> old_;
#else
  static constexpr const char* kVariable = "TMPDIR";
  std::optional<std::string> old_;
#endif
};

}  // namespace tarnix
