#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarnix {

// Why a file could not be appended to, in the kinds an operator can mend.
enum class FileFault : std::uint8_t {
  DiskFull,
  ReadOnlyFile,      // the file itself is marked read-only
  ReadOnlyDisk,      // the disk or share it is on takes no writes
  NoPermission,      // this account may not write the file or make it there
  FolderInItsPlace,  // a folder has the file's name
  FileInItsPath,     // one of the folders on its path is a file
  HeldOpen,          // another program holds it open and shares no writing
  Other,             // as the system's words say
};

// A file could not be appended to; nothing was added to it.
class FileAppendError : public std::runtime_error {
 public:
  // systemWords: the system's own account, in UTF-8, with its error code.
  FileAppendError(FileFault fault, std::string systemWords);

  FileFault fault() const { return fault_; }
  const std::string& systemWords() const { return systemWords_; }

 private:
  FileFault fault_;
  std::string systemWords_;
};

// The end of a file as an append finds it, under the lock.
struct FileEnd {
  std::uint64_t size = 0;
  std::string tail;  // its last bytes, as many as asked for where it has them
};

// Appends to the file at path, making it and its missing folders, under an
// exclusive lock that every program appending this way takes on the file
// (Linux: an open-file-description lock; Windows: LockFileEx), so appends
// by any number of programs never mix. compose is called under the lock with
// the file's end, and the bytes it returns go to the file in one write and
// onto stable storage (fsync, FlushFileBuffers; on Linux the folders'
// entries of a file or folder made too) before this returns. Throws
// FileAppendError when any of it fails, with the file cut back to the size
// it had, so that no part of the bytes stays to look like a whole row.
void AppendDurably(const std::filesystem::path& path, std::size_t tailSize,
                   const std::function<std::string(const FileEnd&)>& compose);

}  // namespace tarnix
