/*
 * Builds ReaderLibraryError through its two factories, each of which fills only the fields its
 * problem uses, and composes the message before the members are moved.
 */
#include "reader_library_error.h"

#include <utility>

namespace tarnix {

namespace {

// Runs in the base initializer, before the constructor moves library, failures and entryPoint into
// the members, so it reads the parameters while they still hold their values.
std::string Describe(ReaderLibraryError::Problem problem, const std::string& library,
                     const std::vector<LibraryLoadFailure>& failures, const std::string& entryPoint) {
  if (problem == ReaderLibraryError::Problem::EntryPointMissing) {
    return library + " has no entry point " + entryPoint;
  }
  std::string text = library + " could not be loaded";
  // Each place tried adds its path and the system's reason in order; with no failures, the message
  // ends at "could not be loaded".
  for (const LibraryLoadFailure& failure : failures) text += "; " + failure.place + ": " + failure.systemReason;
  return text;
}

}  // namespace

ReaderLibraryError::ReaderLibraryError(Problem problem, std::string library, std::vector<LibraryLoadFailure> failures,
                                       std::string entryPoint)
    : std::runtime_error(Describe(problem, library, failures, entryPoint)),
      problem_(problem),
      library_(std::move(library)),
      failures_(std::move(failures)),
      entryPoint_(std::move(entryPoint)) {}

ReaderLibraryError ReaderLibraryError::NotLoaded(std::string fileName, std::vector<LibraryLoadFailure> failures) {
  return {Problem::NotLoaded, std::move(fileName), std::move(failures), {}};
}

ReaderLibraryError ReaderLibraryError::EntryPointMissing(std::string libraryPath, std::string entryPoint) {
  return {Problem::EntryPointMissing, std::move(libraryPath), {}, std::move(entryPoint)};
}

}  // namespace tarnix
