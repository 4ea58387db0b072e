#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnix {

// ODBC's wide functions take UTF-16 on every platform (unixODBC's SQLWCHAR
// is 16 bits, as Windows' is), while the rest of the program speaks UTF-8.
// A sequence that is not valid in its encoding becomes U+FFFD, so a name the
// driver mangled still reaches the operator readable.
std::u16string Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);

// The code point of the UTF-8 sequence starting at text[at], and in length
// how many bytes it takes; a byte that starts no valid sequence gives U+FFFD
// and a length of 1, so a caller can tell it from a U+FFFD written out.
char32_t DecodeUtf8(std::string_view text, std::size_t at, std::size_t& length);

// Whether the text is UTF-8 throughout.
bool IsUtf8(std::string_view text);

// A text file's bytes as UTF-8, told by its byte-order mark: UTF-16 (little
// or big endian, as Windows' "Unicode" and PowerShell 5.1 write it)
// converted, a UTF-8 mark dropped, and a text without a mark taken as UTF-8.
std::string Utf8OfMarkedText(std::string_view bytes);

}  // namespace tarnix
