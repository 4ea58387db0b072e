#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tarnix {

// A path as text for the operator: valid UTF-8, whatever the system's code
// page, and whatever bytes (Linux) or unpaired surrogates (Windows) its
// names hold, each made U+FFFD.
std::string PathText(const std::filesystem::path& path);

// A path as the operator typed it, or a file names it, in UTF-8 on every
// platform.
std::filesystem::path PathFromUtf8(std::string_view text);

}  // namespace tarnix
