#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarnix {

// The program speaks UTF-8; the systems it calls take and give UTF-16 in
// places: Windows throughout, ODBC's wide functions on every platform
// (unixODBC's SQLWCHAR is 16 bits, as Windows' is), and text files saved as
// "Unicode". Here alone is text converted between the two. What is not
// valid in its encoding becomes U+FFFD, one for each byte (or unpaired
// surrogate) that begins no valid sequence, so that a name the system or a
// driver mangled still reaches the operator readable, and the rest of it as
// it was.
std::u16string Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);

// The text as valid UTF-8: what is valid as it was, U+FFFD for the rest, as
// above. Names Linux gives (a computer's, an account's, a path) may hold any
// bytes.
std::string ValidUtf8(std::string_view text);

#if defined(_WIN32)
// Windows' wide text, UTF-16 in wchar_t.
std::wstring WideFromUtf8(std::string_view text);
std::string Utf8FromWide(std::wstring_view text);
#endif

// The code point of the UTF-8 sequence starting at text[at], and in length
// how many bytes it takes; a byte that starts no valid sequence gives U+FFFD
// and a length of 1, so a caller can tell it from a U+FFFD written out.
char32_t DecodeUtf8(std::string_view text, std::size_t at, std::size_t& length);

// Whether the text is UTF-8 throughout.
bool IsUtf8(std::string_view text);

// Whether the two are the same but for the case of ASCII letters, as words
// an operator types (q, yes) and names SQL servers fold are compared.
bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);

// A text file's bytes as UTF-8, told by its byte-order mark: UTF-16 (little
// or big endian, as Windows' "Unicode" and PowerShell 5.1 write it)
// converted, a UTF-8 mark dropped, and a text without a mark taken as UTF-8.
std::string Utf8OfMarkedText(std::string_view bytes);

}  // namespace tarnix
