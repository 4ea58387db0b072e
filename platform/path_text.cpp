/*
 * Converts between paths and UTF-8 text: Windows paths are wide and go through Utf8FromWide and
 * WideFromUtf8; Linux paths are bytes, passed through or repaired by ValidUtf8.
 */
#include "path_text.h"

#include "unicode_text.h"

namespace tarnix {

#if defined(_WIN32)

std::string PathText(const std::filesystem::path& path) { return Utf8FromWide(path.native()); }

std::filesystem::path PathFromUtf8(std::string_view text) { return WideFromUtf8(text); }

#else

std::string PathText(const std::filesystem::path& path) { return ValidUtf8(path.native()); }

std::filesystem::path PathFromUtf8(std::string_view text) { return std::string(text); }

#endif

}  // namespace tarnix
