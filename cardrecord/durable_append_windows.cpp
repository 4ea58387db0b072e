// The durable locked append on Windows.
#include <windows.h>

#include <algorithm>

#include "durable_append.h"
#include "system_message.h"

namespace tarnix {

namespace {

struct ErrorFault {
  DWORD error;
  FileFault fault;
};
constexpr ErrorFault kErrorFaults[] = {
    {ERROR_DISK_FULL, FileFault::DiskFull},          {ERROR_HANDLE_DISK_FULL, FileFault::DiskFull},
    {ERROR_WRITE_PROTECT, FileFault::ReadOnlyDisk},  {ERROR_ACCESS_DENIED, FileFault::NoPermission},
    {ERROR_SHARING_VIOLATION, FileFault::HeldOpen},  {ERROR_LOCK_VIOLATION, FileFault::HeldOpen},
};

bool IsFile(const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Windows denies access alike to a read-only file, to a folder opened as a
// file and to an account without the right; and finds no path where one of
// its folders is a file. The file system tells them apart.
FileFault Refined(FileFault fault, DWORD error, const std::filesystem::path& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileFault::FolderInItsPlace;
    if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) return FileFault::ReadOnlyFile;
  }
  if (error == ERROR_PATH_NOT_FOUND) {
    for (std::filesystem::path folder = path.parent_path(); folder.has_relative_path();
         folder = folder.parent_path()) {
      if (IsFile(folder)) return FileFault::FileInItsPath;
    }
  }
  return fault;
}

[[noreturn]] void Fail(DWORD error, const std::filesystem::path& path) {
  const auto* known = std::ranges::find(kErrorFaults, error, &ErrorFault::error);
  const FileFault fault = known != std::end(kErrorFaults) ? known->fault : FileFault::Other;
  throw FileAppendError(Refined(fault, error, path), SystemMessage(error, path));
}

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

// The file opened as CreateFileW is asked to, an open that fails for
// another program's sharing tried again until kSharingViolationWait has
// passed.
HANDLE OpenFile(const std::filesystem::path& path, DWORD access, DWORD sharing, DWORD disposition,
                const WhileWaiting& whileWaiting) {
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_SUCCESS;
  TryFor(
      kSharingViolationWait,
      [&] {
        file = CreateFileW(path.c_str(), access, sharing, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        error = file != INVALID_HANDLE_VALUE ? ERROR_SUCCESS : GetLastError();
        return error != ERROR_SHARING_VIOLATION;
      },
      whileWaiting);
  if (file == INVALID_HANDLE_VALUE) Fail(error, path);
  return file;
}

// The whole file, every byte it has or may have, held until this goes:
// exclusive to append, shared to read. Another program's lock in the way is
// tried again until kHeldFileWait has passed.
class WholeFileLock {
 public:
  WholeFileLock(HANDLE file, DWORD kind, const std::filesystem::path& path, const WhileWaiting& whileWaiting)
      : file_(file) {
    DWORD error = ERROR_SUCCESS;
    TryFor(
        kHeldFileWait,
        [&] {
          const bool locked = LockFileEx(file_, kind | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole_);
          error = locked ? ERROR_SUCCESS : GetLastError();
          return error != ERROR_LOCK_VIOLATION;
        },
        whileWaiting);
    if (error != ERROR_SUCCESS) Fail(error, path);
  }
  ~WholeFileLock() { UnlockFileEx(file_, 0, MAXDWORD, MAXDWORD, &whole_); }
  WholeFileLock(const WholeFileLock&) = delete;
  WholeFileLock& operator=(const WholeFileLock&) = delete;

 private:
  HANDLE file_;
  OVERLAPPED whole_{};  // from offset 0
};

// Makes the missing folders of this path, from the top down.
void MakeFolders(const std::filesystem::path& folder) {
  // A file in the way is reported by the open that follows.
  if (!folder.has_relative_path() || GetFileAttributesW(folder.c_str()) != INVALID_FILE_ATTRIBUTES) return;
  MakeFolders(folder.parent_path());
  if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
    Fail(GetLastError(), folder);
  }
}

void MoveTo(HANDLE file, std::uint64_t offset, DWORD from, const std::filesystem::path& path) {
  LARGE_INTEGER distance{};
  distance.QuadPart = static_cast<LONGLONG>(offset);
  if (!SetFilePointerEx(file, distance, nullptr, from)) Fail(GetLastError(), path);
}

std::string ReadTail(HANDLE file, std::uint64_t size, std::size_t count, const std::filesystem::path& path) {
  std::string tail(static_cast<std::size_t>(std::min<std::uint64_t>(size, count)), '\0');
  MoveTo(file, size - tail.size(), FILE_BEGIN, path);
  std::size_t done = 0;
  while (done < tail.size()) {
    DWORD read = 0;
    if (!ReadFile(file, tail.data() + done, static_cast<DWORD>(tail.size() - done), &read, nullptr)) {
      Fail(GetLastError(), path);
    }
    if (read == 0) break;
    done += read;
  }
  tail.resize(done);
  return tail;
}

// Cuts the file back and reports the failure that made it necessary.
[[noreturn]] void Undo(HANDLE file, std::uint64_t size, DWORD error, const std::filesystem::path& path) {
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(size);
  if (SetFilePointerEx(file, end, nullptr, FILE_BEGIN)) SetEndOfFile(file);
  Fail(error, path);
}

// Reads source to its end into copy: the error that stopped it, or
// ERROR_SUCCESS.
DWORD CopyBytes(HANDLE source, HANDLE copy) {
  char buffer[65536];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(source, buffer, sizeof buffer, &read, nullptr)) return GetLastError();
    if (read == 0) return ERROR_SUCCESS;
    DWORD written = 0;
    if (!WriteFile(copy, buffer, read, &written, nullptr)) return GetLastError();
    // A synchronous write to a file is short only where the disk is full.
    if (written != read) return ERROR_DISK_FULL;
  }
}

}  // namespace

void AppendDurably(const std::filesystem::path& path, std::size_t tailSize,
                   const std::function<std::string(const FileEnd&)>& compose, const WhileWaiting& whileWaiting) {
  MakeFolders(path.parent_path());
  // Windows refuses to write a file marked read-only, whoever asks; where
  // the file system would let this account write it all the same (Wine run
  // as root), the mark is kept here.
  if (const DWORD attributes = GetFileAttributesW(path.c_str());
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
      (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    Fail(ERROR_ACCESS_DENIED, path);
  }
  // Other programs may read and append as this one does; one that shares no
  // writing (a spreadsheet editing it) makes this fail, as it should.
  const Handle file(OpenFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS,
                             whileWaiting));
  const WholeFileLock lock(file.get(), LOCKFILE_EXCLUSIVE_LOCK, path, whileWaiting);
  LARGE_INTEGER fileSize{};
  if (!GetFileSizeEx(file.get(), &fileSize)) Fail(GetLastError(), path);
  const auto size = static_cast<std::uint64_t>(fileSize.QuadPart);
  const std::string bytes = compose({size, ReadTail(file.get(), size, tailSize, path)});
  MoveTo(file.get(), 0, FILE_END, path);
  DWORD written = 0;
  if (!WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr)) {
    Undo(file.get(), size, GetLastError(), path);
  }
  // A synchronous write to a file is short only where the disk is full.
  if (written != bytes.size()) Undo(file.get(), size, ERROR_DISK_FULL, path);
  if (!FlushFileBuffers(file.get())) Undo(file.get(), size, GetLastError(), path);
}

void CopyLocked(const std::filesystem::path& from, const std::filesystem::path& to,
                const WhileWaiting& whileWaiting) {
  // Shared as the appends share it: they wait for the lock, not the open.
  const Handle source(OpenFile(from, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, whileWaiting));
  const WholeFileLock lock(source.get(), 0, from, whileWaiting);
  DWORD error = ERROR_SUCCESS;
  {
    // Marked read-only, which binds only the opens after this one.
    const Handle copy(CreateFileW(to.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_READONLY, nullptr));
    if (copy.get() == INVALID_HANDLE_VALUE) Fail(GetLastError(), to);
    error = CopyBytes(source.get(), copy.get());
  }
  if (error != ERROR_SUCCESS) {
    // The mark would keep it from being removed.
    SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(to.c_str());
    Fail(error, to);
  }
}

void TakeWholeFile(const std::filesystem::path& path, const std::function<bool(std::string_view)>& take,
                   const WhileWaiting& whileWaiting) {
  if (const DWORD attributes = GetFileAttributesW(path.c_str()); attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
  }
  const Handle file(OpenFile(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                             whileWaiting));
  const WholeFileLock lock(file.get(), LOCKFILE_EXCLUSIVE_LOCK, path, whileWaiting);
  LARGE_INTEGER fileSize{};
  if (!GetFileSizeEx(file.get(), &fileSize)) Fail(GetLastError(), path);
  const auto size = static_cast<std::uint64_t>(fileSize.QuadPart);
  const std::string whole = ReadTail(file.get(), size, static_cast<std::size_t>(size), path);
  if (!take(whole)) return;
  MoveTo(file.get(), 0, FILE_BEGIN, path);
  if (!SetEndOfFile(file.get()) || !FlushFileBuffers(file.get())) Fail(GetLastError(), path);
}

}  // namespace tarnix
