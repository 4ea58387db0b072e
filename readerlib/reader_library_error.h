#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace tarnix {

// The reader library cannot serve a call: it could not be loaded from any
// place looked in, or it lacks the entry point the call needs. Nothing of
// the library was called.
class ReaderLibraryError : public std::runtime_error {
 public:
  enum class Problem { NotLoaded, EntryPointMissing };

  // failures: the system's account of each place tried, each naming the place.
  static ReaderLibraryError NotLoaded(std::string fileName, std::vector<std::string> failures);
  static ReaderLibraryError EntryPointMissing(std::string libraryPath, std::string entryPoint);

  Problem problem() const { return problem_; }
  // The file name looked for (NotLoaded), or the path of the library loaded.
  const std::string& library() const { return library_; }
  const std::vector<std::string>& failures() const { return failures_; }
  const std::string& entryPoint() const { return entryPoint_; }

 private:
  ReaderLibraryError(Problem problem, std::string library, std::vector<std::string> failures,
                     std::string entryPoint);

  Problem problem_;
  std::string library_;
  std::vector<std::string> failures_;
  std::string entryPoint_;
};

}  // namespace tarnix
