#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

namespace tarnix {

// A new, empty folder below the system's temporary one, removed again when
// this goes, as far as the system lets it (a library still loaded from it
// stays on Windows). Never the same path twice: a library loaded from a path
// stays loaded, and the system would hand out that one again for the path.
class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& purpose) {
    static std::atomic<int> folders = 0;
    path_ = std::filesystem::temp_directory_path() /
            ("tarnix-" + purpose + "-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) +
             "-" + std::to_string(++folders));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace tarnix
