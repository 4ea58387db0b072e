#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>

#include "bound_reader_library.h"
#include "recording_library_view.h"
#include "scratch_folder.h"

namespace tarnix {

// A folder of its own for the reader library a window test binds by name,
// as the program binds its own; what lies in it is the test's to change, as
// an operator would.
class ReaderFolder {
 public:
  explicit ReaderFolder(std::filesystem::path fileName) : fileName_(std::move(fileName)) {}

  std::filesystem::path Path() const { return folder_.path() / fileName_; }
  ReaderLibraryLocation Location() const { return LocationOf(Path()); }

  // Puts a copy of the library there, in place of what lay there.
  void Put(const std::filesystem::path& library) const {
    Remove();
    std::filesystem::copy_file(library, Path());
  }
  // Puts a copy of another file beside the library, under its own name.
  void PutBeside(const std::filesystem::path& file) const {
    std::filesystem::copy_file(file, folder_.path() / file.filename());
  }
  // Puts there the first size bytes of the library, as a copy that stopped.
  void PutCutShort(const std::filesystem::path& library, std::uintmax_t size) const {
    Put(library);
    std::filesystem::resize_file(Path(), size);
  }
  // Puts a file there that is no library at all.
  void PutNotALibrary() const {
    Remove();
    std::ofstream(Path()) << "not a reader library\n";
  }
  void Remove() const {
    std::error_code ignored;
    std::filesystem::remove(Path(), ignored);
  }

 private:
  std::filesystem::path fileName_;
  ScratchFolder folder_{"window"};
};

// The recording reader library as built, beside the test programs.
inline std::filesystem::path BuiltRecordingLibrary() {
  return (ProgramFolder() / RECORDING_READER_LIBRARY).make_preferred();
}

// A folder for a copy of the recording library, which has never been loaded
// before, so each test starts with an empty record and no card.
class RecordingReaderFolder : public ReaderFolder {
 public:
  // With the library in it, or empty until Put().
  explicit RecordingReaderFolder(bool withLibrary = true) : ReaderFolder(BuiltRecordingLibrary().filename()) {
    if (withLibrary) Put();
  }

  void Put() {
    ReaderFolder::Put(BuiltRecordingLibrary());
    view_ = std::make_unique<RecordingLibraryView>(Path());
  }

  // The library's record and card; only once it is in the folder.
  const RecordingLibraryView& view() const { return *view_; }
  RecordingLibraryView& view() { return *view_; }

 private:
  std::unique_ptr<RecordingLibraryView> view_;
};

}  // namespace tarnix
