#pragma once

#include <filesystem>
#include <vector>

namespace tarnix {

// The system's own calls for what the card record does with files besides
// appending to them: std::filesystem would bring the whole of its library
// into the Windows program.

// Whether anything of that name is there.
bool IsThere(const std::filesystem::path& file);

// This account's folder for temporary files: $TMPDIR, else /tmp (Linux);
// the one Windows names for the account (GetTempPathW). Empty where the
// system names none.
std::filesystem::path TemporaryFolder();

// The plain files in folder that this account may remove as its own: on
// Linux those it owns, never a link or a folder. Their names only.
std::vector<std::filesystem::path> OwnFilesIn(const std::filesystem::path& folder);

// Whether accounts other than the file's owner may read it: on Linux, its
// group's or everyone's read permission. Not looked at on Windows, where
// access lists decide: false there.
bool OtherAccountsMayRead(const std::filesystem::path& file);

// Removes the file, marked read-only or not. False where the system does
// not let it go (on Windows, a program has it open and shares no deleting).
bool RemoveFile(const std::filesystem::path& file);

}  // namespace tarnix
