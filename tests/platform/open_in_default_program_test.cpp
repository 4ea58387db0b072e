/*
 * Tests OpenInDefaultProgram outside Windows by putting a shell script named xdg-open first on
 * PATH. The script logs each target it gets and exits with a status chosen per case through
 * environment variables. Each case clears the log, sets the variables, then checks the returned
 * failure text and the targets handed over in order. The copy goes first, and the record's folder
 * follows when the copy's status is nonzero.
 */
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <cstdlib>
#include <optional>
#include <string>

#include "open_in_default_program.h"
#include "scratch_folder.h"
#include "test_files.h"

namespace tarnix {
namespace {

// A stand-in for xdg-open first on the search path: it notes each target
// and ends with the status the test gives for files, or for folders.
constexpr std::string_view kOpener =
    "#!/bin/sh\n"
    "echo \"$1\" >> \"$OPENER_LOG\"\n"
    "if [ -d \"$1\" ]; then exit \"$FOLDER_STATUS\"; else exit \"$FILE_STATUS\"; fi\n";

// The record's copy opens in its program; where none takes it, the record's
// own folder is shown.
TEST(OpenInDefaultProgramTest, FileOpensInItsProgramElseTheOthersFolderIsShown) {
  const ScratchFolder scratch("open");
  const std::filesystem::path bin = scratch.path() / "bin";
  const std::filesystem::path log = scratch.path() / "opened";
  const std::filesystem::path record = scratch.path() / "record" / "card-record.csv";
  const std::filesystem::path copy = scratch.path() / "card-record (2026-12-13 11.20).csv";
  std::filesystem::create_directory(record.parent_path());
  WriteFileBytes(record, "");
  WriteFileBytes(copy, "");
  std::filesystem::create_directory(bin);
  WriteFileBytes(bin / "xdg-open", kOpener);
  // owner_all includes the execute bit, without which the script could not be started.
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  // PATH is saved here and put back after the loop, since each case replaces it.
  const std::string oldPath = std::getenv("PATH");
  setenv("OPENER_LOG", log.c_str(), 1);

  const std::string file = copy.string() + "\n";
  const std::string folder = record.parent_path().string() + "\n";
  const struct {
    const char* what;
    std::filesystem::path path;
    std::string searchPath;
    const char* fileStatus;
    const char* folderStatus;
    std::optional<std::string> failure;
    std::string opened;
  } cases[] = {
      {"opened", copy, bin.string(), "0", "0", std::nullopt, file},
      {"no program for CSV", copy, bin.string(), "3", "0", std::nullopt, file + folder},
      {"nothing opens", copy, bin.string(), "4", "4",
       "the desktop opened neither it nor its folder (xdg-open ended with status 4)", file + folder},
      {"no xdg-open", copy, scratch.path().string(), "0", "0",
       "xdg-open, which hands files to the desktop's programs, could not be started: No such file or directory", ""},
  };
  // The last case's search path holds no xdg-open, so the start fails and nothing is logged.
  for (const auto& [what, path, searchPath, fileStatus, folderStatus, failure, opened] : cases) {
    // Removing the log makes each case's expected text cover only its own calls; when nothing ran,
    // FileBytes reads no bytes.
    std::filesystem::remove(log);
    setenv("PATH", searchPath.c_str(), 1);
    setenv("FILE_STATUS", fileStatus, 1);
    setenv("FOLDER_STATUS", folderStatus, 1);
    EXPECT_EQ(OpenInDefaultProgram(path, record), failure) << what;
    EXPECT_EQ(FileBytes(log), opened) << what;
  }
  setenv("PATH", oldPath.c_str(), 1);
}

}  // namespace
}  // namespace tarnix
#endif
