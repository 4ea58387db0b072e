#include "bound_reader_library.h"

#include <string>
#include <utility>
#include <vector>

#include "path_text.h"
#include "reader_library_error.h"
#include "shared_library.h"

namespace tarnix {

namespace {

// Why the file at path would not load, in plain words where its header
// tells: the loader says no more than "Bad EXE format" or "wrong ELF class"
// of a library of the other width, and the like of a file that is none or is
// cut short, and only "module not found" on Windows of a library that is
// there but needs one that is missing.
LibraryLoadFailure Diagnose(const std::filesystem::path& path, SharedLibrary::Failure loaded) {
  using Cause = LibraryLoadFailure::Cause;
  LibraryLoadFailure failure{PathText(path), Cause::System, std::move(loaded.reason), {}, ProgramCode()};
  // A bare name went through the system's search, which found no file.
  if (!path.has_parent_path()) return failure;
  const LibraryFileHeader header = ReadLibraryFileHeader(path);
  failure.found = header.code;
  if (header.kind == LibraryFileHeader::Kind::NotALibrary) {
    failure.cause = Cause::NotALibrary;
  } else if (header.kind == LibraryFileHeader::Kind::Damaged) {
    failure.cause = Cause::Damaged;
  } else if (header.kind == LibraryFileHeader::Kind::Library) {
    if (header.code.bits != failure.needed.bits) {
      failure.cause = Cause::OtherWidth;
    } else if (!header.code.processor.empty() && header.code.processor != failure.needed.processor) {
      failure.cause = Cause::OtherProcessor;
    } else if (loaded.needsMissingLibrary) {
      failure.cause = Cause::NeedsLibrary;
      failure.neededLibrary = std::move(loaded.neededLibrary);
    }
  }
  return failure;
}

// Loads the first candidate that loads. A library found on an earlier path
// hides the later ones, even when it turns out to lack an entry point.
std::unique_ptr<SharedLibrary> LoadReaderLibrary(const ReaderLibraryLocation& location) {
  std::vector<LibraryLoadFailure> failures;
  for (const std::filesystem::path& path : CandidatePaths(location)) {
    // Linux maps a library and reads it where its headers say, past the end
    // of a file cut short, which ends the program: such a file is never
    // loaded.
    if (path.has_parent_path() && ReadLibraryFileHeader(path).kind == LibraryFileHeader::Kind::Damaged) {
      failures.push_back(Diagnose(path, {"cut short, not loaded", false, {}}));
      continue;
    }
    SharedLibrary::Failure failure;
    if (auto library = SharedLibrary::Open(path, failure)) return library;
    failures.push_back(Diagnose(path, std::move(failure)));
  }
  throw ReaderLibraryError::NotLoaded(location.fileName, std::move(failures));
}

}  // namespace

BoundReaderLibrary::BoundReaderLibrary(ReaderLibraryLocation location) : location_(std::move(location)) {}

BoundReaderLibrary::~BoundReaderLibrary() = default;

template <typename Function>
Function BoundReaderLibrary::Bind(Function& slot, const char* name) {
  if (slot != nullptr) return slot;
  if (library_ == nullptr) library_ = LoadReaderLibrary(location_);
  const SharedLibrary::Function found = library_->Find(name);
  if (found == nullptr) {
    const std::string path = PathText(library_->path());
    // Nothing of it is in use yet: let it go, so that the next call loads
    // whatever library has been put in its place meanwhile.
    if (getsnr_ == nullptr && write_ == nullptr && controlBuzzer_ == nullptr) library_.reset();
    throw ReaderLibraryError::EntryPointMissing(path, name);
  }
  library_->KeepLoaded();
  slot = reinterpret_cast<Function>(found);
  return slot;
}

std::int32_t BoundReaderLibrary::RawGetsnr(std::uint8_t mode, std::uint8_t halt, HeadBuffer& head,
                                           BodyBuffer& body) {
  return Bind(getsnr_, "MF_Getsnr")(mode, halt, head.data(), body.data());
}

std::int32_t BoundReaderLibrary::RawWrite(std::uint8_t mode, std::uint8_t blocks, std::uint8_t address,
                                          HeadBuffer& block, BodyBuffer& scratch) {
  return Bind(write_, "MF_Write")(mode, blocks, address, block.data(), scratch.data());
}

std::int32_t BoundReaderLibrary::RawControlBuzzer(std::uint8_t first, std::uint8_t second, BodyBuffer& buffer) {
  return Bind(controlBuzzer_, "ControlBuzzer")(first, second, buffer.data());
}

}  // namespace tarnix
