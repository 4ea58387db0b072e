#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "library_file_header.h"

namespace tarnix {

// Why the library at one place would not load.
struct LibraryLoadFailure {
  enum class Cause {
    System,          // as the system's reason says, such as no file there
    NotALibrary,     // the file is no library at all
    Damaged,         // the file begins as a library but is cut short
    NeedsLibrary,    // the library is there, but a library it needs is missing
    OtherWidth,      // a library of the other width, 32 or 64 bits
    OtherProcessor,  // a library for another processor of the same width
  };

  std::string place;         // the path tried, in UTF-8
  Cause cause;
  std::string systemReason;  // the system's account, in its language, in UTF-8
  MachineCode found;         // what the library holds (OtherWidth, OtherProcessor)
  MachineCode needed;        // what this program needs (OtherWidth, OtherProcessor)
  std::string neededLibrary = {};  // the missing library's name, where the system names it (NeedsLibrary)
};

// The reader library cannot serve a call: it could not be loaded from any
// place looked in, or it lacks the entry point the call needs. Nothing of
// the library was called.
class ReaderLibraryError : public std::runtime_error {
 public:
  enum class Problem { NotLoaded, EntryPointMissing };

  // failures: why each place tried failed, in the order tried.
  static ReaderLibraryError NotLoaded(std::string fileName, std::vector<LibraryLoadFailure> failures);
  static ReaderLibraryError EntryPointMissing(std::string libraryPath, std::string entryPoint);

  Problem problem() const { return problem_; }
  // The file name looked for (NotLoaded), or the path of the library loaded.
  const std::string& library() const { return library_; }
  const std::vector<LibraryLoadFailure>& failures() const { return failures_; }
  const std::string& entryPoint() const { return entryPoint_; }

 private:
  ReaderLibraryError(Problem problem, std::string library, std::vector<LibraryLoadFailure> failures,
                     std::string entryPoint);

  Problem problem_;
  std::string library_;
  std::vector<LibraryLoadFailure> failures_;
  std::string entryPoint_;
};

}  // namespace tarnix
