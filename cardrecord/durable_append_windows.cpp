// The durable locked append on Windows.
#include <windows.h>

#include <algorithm>

#include "durable_append.h"
#include "shared_library.h"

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

// The whole file, every byte it has or may have, held until this goes.
class WholeFileLock {
 public:
  WholeFileLock(HANDLE file, const std::filesystem::path& path) : file_(file) {
    if (!LockFileEx(file_, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole_)) Fail(GetLastError(), path);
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

}  // namespace

void AppendDurably(const std::filesystem::path& path, std::size_t tailSize,
                   const std::function<std::string(const FileEnd&)>& compose) {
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
  const Handle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) Fail(GetLastError(), path);
  const WholeFileLock lock(file.get(), path);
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

}  // namespace tarnix
