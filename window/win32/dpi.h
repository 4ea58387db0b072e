#pragma once

#include <windows.h>

namespace tarnix {

// The pixels per inch the window is shown at: its monitor's where Windows
// tells each monitor's (10 and later), else the desktop's.
int WindowDpi(HWND window);

// The size of a window of that style whose client area is client, at dpi.
SIZE WindowSizeForClient(SIZE client, DWORD style, int dpi);

}  // namespace tarnix
