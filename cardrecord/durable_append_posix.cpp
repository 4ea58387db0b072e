// The durable locked append on Linux.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "durable_append.h"

namespace tarnix {

namespace {

struct ErrorFault {
  int error;
  FileFault fault;
};
constexpr ErrorFault kErrorFaults[] = {
    {ENOSPC, FileFault::DiskFull},       {EDQUOT, FileFault::DiskFull},
    {EROFS, FileFault::ReadOnlyDisk},    {EACCES, FileFault::NoPermission},
    {EPERM, FileFault::NoPermission},    {EISDIR, FileFault::FolderInItsPlace},
    {ENOTDIR, FileFault::FileInItsPath},
};

std::string SystemWords(int error) {
  char buffer[256];
  return std::string(strerror_r(error, buffer, sizeof buffer)) + " (error " + std::to_string(error) + ")";
}

[[noreturn]] void Fail(int error, const std::filesystem::path& path) {
  const auto* known = std::ranges::find(kErrorFaults, error, &ErrorFault::error);
  FileFault fault = known != std::end(kErrorFaults) ? known->fault : FileFault::Other;
  // A file no one may write is read-only, whoever asks.
  struct stat status {};
  if (fault == FileFault::NoPermission && stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
      (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    fault = FileFault::ReadOnlyFile;
  }
  throw FileAppendError(fault, SystemWords(error));
}

class Descriptor {
 public:
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return descriptor_; }

 private:
  int descriptor_;
};

// A folder's entries onto stable storage: a file or folder made in it
// survives a power cut only then.
void SyncFolder(const std::filesystem::path& folder) {
  const std::filesystem::path named = folder.empty() ? "." : folder;
  const Descriptor descriptor(open(named.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // A file system that cannot sync a folder (EINVAL) keeps its entries
  // otherwise.
  if (descriptor.get() < 0 || (fsync(descriptor.get()) != 0 && errno != EINVAL)) Fail(errno, named);
}

// Makes the missing folders of this path, from the top down.
void MakeFolders(const std::filesystem::path& folder) {
  struct stat status {};
  // A file in the way is reported by the open that follows.
  if (folder.empty() || stat(folder.c_str(), &status) == 0 || errno != ENOENT) return;
  MakeFolders(folder.parent_path());
  if (mkdir(folder.c_str(), 0777) != 0) {
    if (errno == EEXIST) return;  // made by another program meanwhile
    Fail(errno, folder);
  }
  SyncFolder(folder.parent_path());
}

// The whole file, to its end however far it grows: an open-file-description
// lock, which two opens in one process hold apart as two programs, and which
// network file systems pass on as a byte-range lock. It conflicts with the
// POSIX locks other programs take as with its own kind. False while another
// holds a lock in the way.
bool TryLock(int descriptor, short type, const std::filesystem::path& path) {
  struct flock whole {};
  whole.l_type = type;
  whole.l_whence = SEEK_SET;
  while (fcntl(descriptor, F_OFD_SETLK, &whole) != 0) {
    if (errno == EAGAIN || errno == EACCES) return false;
    if (errno != EINTR) Fail(errno, path);
  }
  return true;
}

// F_WRLCK to append, F_RDLCK to read: tried until kHeldFileWait has passed.
void Lock(int descriptor, short type, const std::filesystem::path& path, const WhileWaiting& whileWaiting) {
  if (!TryFor(kHeldFileWait, [&] { return TryLock(descriptor, type, path); }, whileWaiting)) {
    throw FileAppendError(FileFault::HeldOpen, SystemWords(EAGAIN));
  }
}

std::string ReadTail(int descriptor, std::uint64_t size, std::size_t count, const std::filesystem::path& path) {
  std::string tail(static_cast<std::size_t>(std::min<std::uint64_t>(size, count)), '\0');
  std::size_t done = 0;
  while (done < tail.size()) {
    const ssize_t read =
        pread(descriptor, tail.data() + done, tail.size() - done, static_cast<off_t>(size - tail.size() + done));
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) Fail(errno, path);
    if (read == 0) break;
    done += static_cast<std::size_t>(read);
  }
  tail.resize(done);
  return tail;
}

// Cuts the file back and reports the failure that made it necessary.
[[noreturn]] void Undo(int descriptor, std::uint64_t size, int error, const std::filesystem::path& path) {
  // Where even this fails (a device such as /dev/full) there is nothing more
  // to be done; the failure reported is the first.
  [[maybe_unused]] const int ignored = ftruncate(descriptor, static_cast<off_t>(size));
  Fail(error, path);
}

void WriteAll(int descriptor, std::string_view bytes, std::uint64_t size, const std::filesystem::path& path) {
  while (!bytes.empty()) {
    const ssize_t written = write(descriptor, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) Undo(descriptor, size, errno, path);
    // Short only where the disk or a limit runs out; the next write says
    // which.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace

void AppendDurably(const std::filesystem::path& path, std::size_t tailSize,
                   const std::function<std::string(const FileEnd&)>& compose, const WhileWaiting& whileWaiting) {
  MakeFolders(path.parent_path());
  const Descriptor file(open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0666));
  if (file.get() < 0) Fail(errno, path);
  Lock(file.get(), F_WRLCK, path, whileWaiting);
  struct stat status {};
  if (fstat(file.get(), &status) != 0) Fail(errno, path);
  const auto size = static_cast<std::uint64_t>(status.st_size);
  const std::string bytes = compose({size, ReadTail(file.get(), size, tailSize, path)});
  WriteAll(file.get(), bytes, size, path);
  if (fsync(file.get()) != 0) Undo(file.get(), size, errno, path);
  // The file may be new: its entry in the folder too.
  if (size == 0) {
    try {
      SyncFolder(path.parent_path());
    } catch (const FileAppendError&) {
      [[maybe_unused]] const int ignored = ftruncate(file.get(), 0);
      throw;
    }
  }
}

void CopyLocked(const std::filesystem::path& from, const std::filesystem::path& to,
                const WhileWaiting& whileWaiting) {
  const Descriptor source(open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.get() < 0) Fail(errno, from);
  Lock(source.get(), F_RDLCK, from, whileWaiting);
  const Descriptor copy(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR));
  if (copy.get() < 0) Fail(errno, to);
  try {
    char buffer[65536];
    for (;;) {
      const ssize_t read = ::read(source.get(), buffer, sizeof buffer);
      if (read < 0 && errno == EINTR) continue;
      if (read < 0) Fail(errno, from);
      if (read == 0) break;
      WriteAll(copy.get(), {buffer, static_cast<std::size_t>(read)}, 0, to);
    }
  } catch (const FileAppendError&) {
    unlink(to.c_str());
    throw;
  }
}

void TakeWholeFile(const std::filesystem::path& path, const std::function<bool(std::string_view)>& take,
                   const WhileWaiting& whileWaiting) {
  const Descriptor file(open(path.c_str(), O_RDWR | O_CLOEXEC));
  if (file.get() < 0) {
    if (errno == ENOENT) return;
    Fail(errno, path);
  }
  Lock(file.get(), F_WRLCK, path, whileWaiting);
  struct stat status {};
  if (fstat(file.get(), &status) != 0) Fail(errno, path);
  const auto size = static_cast<std::uint64_t>(status.st_size);
  const std::string whole = ReadTail(file.get(), size, static_cast<std::size_t>(size), path);
  if (!take(whole)) return;
  if (ftruncate(file.get(), 0) != 0 || fsync(file.get()) != 0) Fail(errno, path);
}

}  // namespace tarnix
