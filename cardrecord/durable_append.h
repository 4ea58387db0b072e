#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bounded_wait.h"

namespace tarnix {

// Why a file could not be appended to, in the kinds an operator can mend.
enum class FileFault : std::uint8_t {
  DiskFull,
  ReadOnlyFile,      // the file itself is marked read-only
  ReadOnlyDisk,      // the disk or share it is on takes no writes
  NoPermission,      // this account may not write the file or make it there
  FolderInItsPlace,  // a folder has the file's name
  FileInItsPath,     // one of the folders on its path is a file
  HeldOpen,          // another program holds it open and shares no writing, or keeps it locked
  Other,             // as the system's words say
};

// A file could not be appended to, or copied; nothing was added to it, and
// no part of a copy is left.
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

// How long an append to a file, or a copy of it, waits for another program
// to let go of it. Another desk's append holds it for milliseconds; a
// program that holds it longer (a spreadsheet, a backup, a file sync) is
// given up on, and the operator told, rather than waited for without end.
inline constexpr std::chrono::milliseconds kHeldFileWait{5000};

// How long Windows' sharing violations are tried again: the programs that
// open a file for a moment and share no writing let go within it.
inline constexpr std::chrono::milliseconds kSharingViolationWait{2000};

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
//
// A lock another program holds is waited for as long as kHeldFileWait, and
// on Windows a file another program has open sharing no writing for
// kSharingViolationWait, whileWaiting run between tries; then the append
// gives up with FileFault::HeldOpen, before compose is called.
void AppendDurably(const std::filesystem::path& path, std::size_t tailSize,
                   const std::function<std::string(const FileEnd&)>& compose,
                   const WhileWaiting& whileWaiting = {});

// Copies the file at from, whole, to a new file at to, marked read-only (on
// Linux readable by this account alone, as the folder may be shared). The
// copy is read under a shared lock that AppendDurably's lock excludes, so it
// holds whole appends only; the lock is waited for as AppendDurably waits.
// A file at to already, or a link there, is never written through. Throws
// FileAppendError, leaving nothing at to.
void CopyLocked(const std::filesystem::path& from, const std::filesystem::path& to,
                const WhileWaiting& whileWaiting = {});

// Reads the whole file at path under AppendDurably's lock, waited for as
// it waits, and hands it to take, which says whether it is done with every
// byte of it; where it is, the file is emptied, on stable storage, before
// the lock is let go, so that no other program appends in between. A file
// that is not there is not made, and take is not called. Throws
// FileAppendError where the file cannot be opened, read or emptied; what
// take throws goes on, the file as it was.
void TakeWholeFile(const std::filesystem::path& path, const std::function<bool(std::string_view)>& take,
                   const WhileWaiting& whileWaiting = {});

}  // namespace tarnix
