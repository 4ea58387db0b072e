#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tarnix {

// Opens the file in the program the system opens its kind of file with (for
// the card record, the one for CSV files), or, where there is none, shows
// its folder. Returns why it could not, in plain words, or nothing once the
// system took it on.
std::optional<std::string> OpenInDefaultProgram(const std::filesystem::path& file);

// Whether anything of that name is there to open.
bool IsThere(const std::filesystem::path& file);

}  // namespace tarnix
