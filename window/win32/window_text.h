#pragma once

#include <windows.h>

#include <string>

namespace tarnix {

// A window's or control's text, in UTF-8: its title, caption or an entry's
// text.
std::string WindowText(HWND window);

}  // namespace tarnix
