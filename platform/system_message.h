#pragma once

#if defined(_WIN32)
#include <filesystem>
#include <string>

namespace tarnix {

// The system's text for an error code in the operator's language, in UTF-8,
// e.g. "The specified module could not be found (error 126)", without the
// full stop and line break Windows ends it with. Every insert names the
// file: error 193 reads "%1 is not a valid Win32 application".
std::string SystemMessage(unsigned long error, const std::filesystem::path& file);

}  // namespace tarnix
#endif
