// The card record's calls on files, on Linux.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "file_system.h"

namespace tarnix {

bool IsThere(const std::filesystem::path& file) {
  struct stat status {};
  // lstat does not follow links, so a link whose target is gone still counts as there.
  return lstat(file.c_str(), &status) == 0;
}

bool OtherAccountsMayRead(const std::filesystem::path& file) {
  struct stat status {};
  // stat follows links, so the permission bits are those of the file a link names; a file that
  // cannot be examined reads as false.
  return stat(file.c_str(), &status) == 0 && (status.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

std::filesystem::path TemporaryFolder() {
  // As the system's own programs read it.
  if (const char* folder = std::getenv("TMPDIR"); folder != nullptr && *folder == '/') return folder;
  return "/tmp";
}

std::vector<std::filesystem::path> OwnFilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> names;
  const std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
  // A folder that cannot be opened gives no names.
  if (!listing) return names;
  while (const dirent* entry = readdir(listing.get())) {
    struct stat status {};
    // AT_SYMLINK_NOFOLLOW examines each entry itself, so a link to a plain file is skipped, and
    // "." and ".." fail S_ISREG.
    if (fstatat(dirfd(listing.get()), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
        status.st_uid == geteuid()) {
      names.emplace_back(entry->d_name);
    }
  }
  return names;
}

bool RemoveFile(const std::filesystem::path& file) { return unlink(file.c_str()) == 0; }

}  // namespace tarnix
