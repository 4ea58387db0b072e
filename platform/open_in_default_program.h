#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "bounded_wait.h"

namespace tarnix {

// Opens the file in the program the system opens its kind of file with (for
// a copy of the card record, the one for CSV files), or, where there is
// none, shows instead in its folder (the record itself, for the operator to
// open as they choose). Returns why it could not, in plain words, or nothing
// once the system took it on. Where the system hands the file on while this
// waits to hear how it went (Linux), whileWaiting runs meanwhile.
std::optional<std::string> OpenInDefaultProgram(const std::filesystem::path& file,
                                                const std::filesystem::path& instead,
                                                const WhileWaiting& whileWaiting = {});

}  // namespace tarnix
