#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace tarnix {

// Windows takes and gives text as UTF-16; the rest of the program speaks
// UTF-8.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);

// A window's or control's text: its title, caption or an entry's text.
std::string WindowText(HWND window);

}  // namespace tarnix
