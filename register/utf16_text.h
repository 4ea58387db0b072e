#pragma once

#include <string>
#include <string_view>

namespace tarnix {

// ODBC's wide functions take UTF-16 on every platform (unixODBC's SQLWCHAR
// is 16 bits, as Windows' is), while the rest of the program speaks UTF-8.
// A sequence that is not valid in its encoding becomes U+FFFD, so a name the
// driver mangled still reaches the operator readable.
std::u16string Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);

}  // namespace tarnix
